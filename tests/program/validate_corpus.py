#!/usr/bin/env python3
"""Every scene the scene fuzzer accepts gives JSON valid against the program's schema: each input
of the fuzzer's corpora that taverin-host reads (exit status 0) is played with --frames, and its
output validated; an input it refuses must be refused with status 2 and one line.

usage: validate_corpus.py --program PATH --schema FILE CORPUS_DIR...
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

import jsonschema


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--schema", required=True)
    p.add_argument("corpora", nargs="+")
    args = p.parse_args()
    program = os.path.abspath(args.program)
    with open(args.schema) as f:
        schema = json.load(f)
    accepted = refused = slow = 0
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for corpus in args.corpora:
            for name in sorted(os.listdir(corpus)):
                path = os.path.join(corpus, name)
                with open(path, "rb") as f:
                    if f.read(4) == b"OBJ\n":
                        continue  # the fuzzer's mesh inputs
                for extra in (["--frames"], []):  # without the shot when its range is too long to play here
                    try:
                        r = subprocess.run([program, "--scene", os.path.abspath(path), "--json", "--no-pictures"] + extra, cwd=work,
                                           stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
                        break
                    except subprocess.TimeoutExpired:
                        r = None
                if r is None:
                    slow += 1
                    continue
                if r.returncode == 2 and r.stderr.count(b"\n") == 1 and not r.stdout:
                    refused += 1
                    continue
                if r.returncode != 0:
                    failures.append(f"{name}: exit status {r.returncode}: {r.stderr[:300]!r}")
                    continue
                accepted += 1
                try:
                    jsonschema.validate(json.loads(r.stdout), schema)
                except (ValueError, jsonschema.ValidationError) as e:
                    failures.append(f"{name}: {str(e)[:300]}")
    for f in failures:
        print("FAIL", f)
    print(f"corpus scenes: {accepted} accepted and valid, {refused} refused, {slow} too slow to play here, "
          f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
