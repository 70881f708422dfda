#!/usr/bin/env python3
"""taverin-host as a user and a script meet it: every refusal (exit status, one line naming
the file or argument and the place, nothing on standard output, no picture), the outputs of
good runs (transcript, pictures, JSON valid against the schema), and the command-line forms.

usage: check_program.py --program PATH --data DIR --scenes DIR --work DIR --schema FILE
                        [--emulator CMD] [--path-prefix PREFIX]
"""
import argparse
import json
import os
import resource
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from cases import BAD_INPUT
import promises

ARGS = None
FAILURES = []


def fail(name, why):
    FAILURES.append(f"{name}: {why}")
    print(f"FAIL {name}: {why}")


def host_path(path):
    """A path as the program sees it (under Wine, on drive Z:)."""
    return ARGS.path_prefix + path


def run(args, cwd=None, stdin=None, user=None, full=False):
    status, out, err = run_once(args, cwd, stdin, user, full)
    if ARGS.emulator and status == 1 and not out and not err:
        # Wine that failed to start the program at all (seen once on a loaded machine) says
        # nothing; the program always says why it exits with 1. Such a start is tried again.
        status, out, err = run_once(args, cwd, stdin, user, full)
    return status, out, err


def plain_user():
    """The command that runs a program as a plain user (nobody), or None where that cannot be
    done: not root, no setpriv, or under Wine (whose prefix is root's)."""
    if ARGS.emulator or os.geteuid() != 0 or not shutil.which("setpriv"):
        return None
    return ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"]


FULL = 4096


def at_size_limit():
    """Files the program writes may not grow past FULL bytes: standard output, when it already
    holds as many, is full."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (FULL, FULL))


def run_once(args, cwd, stdin, user=None, full=False):
    cmd = (user or []) + ([ARGS.emulator] if ARGS.emulator else []) + [ARGS.program] + args
    # Files, not pipes: a wineserver started by the run inherits its streams and would keep
    # pipes open for seconds after the program ends.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err, tempfile.TemporaryFile() as given:
        given.write(stdin or b"")
        given.seek(0)
        out.write(b"." * FULL if full else b"")
        out.flush()
        p = subprocess.run(cmd, cwd=cwd, stdin=given if stdin is not None else subprocess.DEVNULL, stdout=out,
                           stderr=err, timeout=300, preexec_fn=at_size_limit if full else None)
        out.seek(0)
        err.seek(0)
        return p.returncode, out.read(), err.read()


def case_dir(name):
    d = os.path.join(ARGS.work, name)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    return d


def expand(text, d):
    return (text.replace("{dir}", host_path(d)).replace("{data}", host_path(ARGS.data))
            .replace("{module}", host_path(ARGS.module)))


def make_files(d, files):
    """A case's files: text, None (a folder), ("link", target), ("fifo",), ("socket",) or
    ("device",) (a node like /dev/null's; False where only root could make it)."""
    for fname, content in files.items():
        path = os.path.join(d, fname)
        if content is None:
            os.makedirs(path, exist_ok=True)
        elif content == ("fifo",):
            os.mkfifo(path)
        elif content == ("device",):
            if os.geteuid() != 0:
                return False
            os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        elif content == ("socket",):
            with socket.socket(socket.AF_UNIX) as s:  # bound by a relative name: paths to sockets are short
                here = os.getcwd()
                os.chdir(os.path.dirname(path))
                s.bind(os.path.basename(path))
                os.chdir(here)
        elif isinstance(content, tuple):
            os.symlink(content[1], path)
        else:
            with open(path, "wb") as f:
                f.write(content.encode() if isinstance(content, str) else content)
    return True


def snapshot(d):
    """What a folder holds: each entry's kind and, for a file or a link, its bytes or target."""
    state = {}
    for root, dirs, files in os.walk(d):
        for n in dirs + files:
            p = os.path.join(root, n)
            mode = os.lstat(p).st_mode
            state[os.path.relpath(p, d)] = (stat.S_IFMT(mode), os.readlink(p) if stat.S_ISLNK(mode) else
                                            open(p, "rb").read() if stat.S_ISREG(mode) else None)
    return state


def check_bad_input():
    for case in BAD_INPUT:
        if ARGS.emulator and case.get("linux_only"):
            continue
        check_refusal(case, case["name"], None)
        if case.get("plain_user") and plain_user():
            check_refusal(case, case["name"] + "_as_a_plain_user", plain_user())


def check_refusal(case, name, user):
    d = case_dir("bad_" + name)
    if not make_files(d, case.get("files", {})):
        print(f"skip {name}: only root can make a device node")
        return
    if user:
        for root, _, _ in os.walk(d):
            os.chmod(root, 0o777)
    before = snapshot(d)
    args = [expand(a, d) for a in case["args"]]
    if "--out" not in args:
        args += ["--out", host_path(os.path.join(d, "out"))]
    status, out, err = run(args, cwd=d, user=user)
    want = case.get("status", 2)
    if status != want:
        fail(name, f"exit status {status}, expected {want}; stderr: {err!r}")
        return
    lines = err.decode("utf-8", "replace").split("\n")
    if len(lines) != 2 or lines[1] != "":
        fail(name, f"expected exactly one line on standard error, got {err!r}")
        return
    expected = expand(case["expect"], d)
    if expected not in lines[0]:
        fail(name, f"the line {lines[0]!r} does not say {expected!r}")
    if out:
        fail(name, f"standard output was not empty: {out[:200]!r}")
    written = []
    for root, _, files in os.walk(d):
        for f in files:
            if (f.endswith(".svg") or f.endswith(".partial") or f.endswith(".html")) and \
                    os.path.relpath(os.path.join(root, f), d) not in before:
                written.append(os.path.join(root, f))
    if written:
        fail(name, f"files were written: {written}")
    if snapshot(d) != before:
        fail(name, "the case's folder is not as it was: something in it was made, replaced or removed")


def check_svg(name, path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        fail(name, f"{path} is not well-formed XML: {e}")
        return
    if not root.tag.endswith("svg") or float(root.get("width")) <= 0:
        fail(name, f"{path} is not an SVG picture")


def check_demo():
    d = case_dir("demo")
    out_dir = os.path.join(d, "out")
    status, out, err = run(["--out", host_path(out_dir)], cwd=d)
    text = out.decode("utf-8")
    if status != 0:
        fail("demo", f"exit status {status}: {err!r}")
        return
    for expected in ["focal distance 5.00 m -> 7.14 m", "command \"FocalDistance 7.143110\"",
                     "depth of field: sharp from 5.96 m to 8.91 m (2.95 m deep), hyperfocal distance 35.75 m",
                     "panel field H = 15.301499", "panel field P = 0.15", "step 9: click in \"Camera View\""]:
        if expected not in text:
            fail("demo", f"the transcript does not say {expected!r}")
    pictures = sorted(os.listdir(out_dir))
    expected = [".taverin-host-pictures"] + [f"step_{n:02d}_{v}.svg" for n in range(10) for v in ("camera", "top")]
    if pictures != expected:
        fail("demo", f"pictures {pictures}, expected {expected}")
    for p in pictures[1:]:
        check_svg("demo", os.path.join(out_dir, p))


def validate(name, document):
    try:
        import jsonschema
    except ImportError:
        print(f"skip {name} schema validation: the python3-jsonschema package is not installed")
        return
    with open(ARGS.schema) as f:
        schema = json.load(f)
    try:
        jsonschema.validate(document, schema)
    except jsonschema.ValidationError as e:
        fail(name, f"the output does not match the schema: {e.message} at {list(e.absolute_path)}")


def json_run(name, args, cwd):
    status, out, err = run(args + ["--json", "--no-pictures"], cwd=cwd)
    if status != 0:
        fail(name, f"exit status {status}: {err!r}")
        return None
    try:
        doc = json.loads(out.decode("utf-8"))  # strict: the output is UTF-8
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        fail(name, f"the output is not valid JSON: {e}")
        return None
    validate(name, doc)
    return doc


def check_json():
    d = case_dir("json")
    doc = json_run("json_demo", [], d)
    if doc:
        step = doc["steps"][2]
        if step["hit"]["object"] != "Ball" or abs(step["focal_distance_after_m"] - 7.14311) > 1e-5:
            fail("json_demo", f"step 2 is {step}")
        if doc["steps"][0]["kind"] != "initial" or len(doc["steps"]) != 10:
            fail("json_demo", "expected the initial state and nine steps")
        if step["commands"] != ["DepthOfField", "FocalDistance 7.143110"]:
            fail("json_demo", f"commands {step['commands']}")
    doc = json_run("json_envelope", ["--scene", host_path(os.path.join(ARGS.data, "envelope_scene.json"))], d)
    if doc:
        keys = [k for s in doc["steps"] for k in s["envelope_keys"]]
        if keys != [{"time_s": 0, "value_m": 7.5, "created": False}, {"time_s": 1, "value_m": 7.5, "created": True}]:
            fail("json_envelope", f"envelope keys {keys}")
        if doc["camera"]["focal_envelope"] is not True:
            fail("json_envelope", "the camera's focal-distance envelope is not reported")
    doc = json_run("json_fstop_zero", ["--scene", host_path(os.path.join(ARGS.scenes, "fstop_zero.json"))], d)
    if doc:
        dof = doc["steps"][0]["depth_of_field"]
        if dof["near_m"] is not None or not dof["hyperfocal_is_infinite"] or "no blur" not in dof["limits_note"]:
            fail("json_fstop_zero", f"depth of field {dof}")
        if doc["steps"][0]["marks_m"]["near"] is not None:
            fail("json_fstop_zero", "a near disc was drawn")
    status, out, err = run(["--json", "--scene", host_path(os.path.join(d, "missing.json"))], cwd=d)
    lines = err.decode().split("\n")
    try:
        e = json.loads(lines[0])
        if status != 2 or e["exit_status"] != 2 or "missing.json: no such file" not in e["message"] or out:
            fail("json_error", f"{status} {e}")
    except json.JSONDecodeError:
        fail("json_error", f"the error is not JSON: {err!r}")


def check_scene_folder():
    """Every scene of the tests' scene folder plays as given from a copy of that folder alone."""
    d = os.path.join(case_dir("scene_folder"), "scenes")
    shutil.copytree(ARGS.scenes, d)
    for name in sorted(f for f in os.listdir(d) if f.endswith(".json")):
        json_run("scene_folder_" + name, ["--scene", name], d)


def check_command_line():
    d = case_dir("command_line")
    status, out, _ = run(["--version"], cwd=d)
    if status != 0 or not out.decode().startswith("taverin-host "):
        fail("version", f"{status} {out!r}")
    status, out, _ = run(["--help"], cwd=d)
    if status != 0 or "exit status:" not in out.decode():
        fail("help", f"{status}")
    doc = json_run("focus_at", ["--focus-at", "Camera View:319.5,300"], d)
    if doc and (len(doc["steps"]) != 2 or abs(doc["steps"][1]["focal_distance_after_m"] - 7.14311) > 1e-5):
        fail("focus_at", f"{len(doc['steps'])} steps")
    doc = json_run("inline_session", ["--session", '[{"do": "open_panel"}, {"do": "type", "control": "H", "value": 2}]'], d)
    if doc and (len(doc["steps"]) != 3 or doc["steps"][2]["panel_fields"]["H"] != 2):
        fail("inline_session", "expected two steps, H = 2")
    # A module named without a folder is the file in the current folder, not a library search.
    module_dir = os.path.dirname(ARGS.module)
    status, _, err = run(["--module", os.path.basename(ARGS.module), "--no-pictures"], cwd=module_dir)
    if status != 0:
        fail("module_in_this_folder", f"exit status {status}: {err!r}")
    # Report.
    report = os.path.join(d, "report.html")
    status, out, err = run(["--report", host_path(report), "--no-pictures"], cwd=d)
    if status != 0 or not os.path.exists(report):
        fail("report", f"exit status {status}: {err!r}")
    else:
        page = open(report, encoding="utf-8").read()
        outside = [w for w in ("src=", "href=", "url(http", "@import") if w in page]
        if not page.startswith("<!DOCTYPE html>") or outside:
            fail("report", f"not a self-contained page: {outside}")


def check_output_places():
    """A report named through a link replaces the file the link leads to, or makes it, and the
    link stays; a link where its temporary file goes is not written through; --out makes its own folder; --report - prints the page instead of the
    transcript; standard output that cannot be written fails the run. As root and as a plain
    user."""
    for suffix, user in [("", None)] + ([("_as_a_plain_user", plain_user())] if plain_user() else []):
        d = case_dir("output_places" + suffix)
        os.chmod(d, 0o777)
        if not ARGS.emulator:
            make_files(d, {"old.html": "old", "to_old": ("link", "old.html"), "to_new": ("link", "new.html"),
                           "old.html.partial": ("link", "victim"), "victim": "kept"})
            for link, target in (("to_old", "old.html"), ("to_new", "new.html")):
                status, _, err = run(["--no-pictures", "--report", os.path.join(d, link)], cwd=d, user=user)
                with open(os.path.join(d, target), "rb") as f:
                    page = f.read()
                if status or not os.path.islink(os.path.join(d, link)) or not page.endswith(b"</html>\n"):
                    fail("report_through_a_link" + suffix, f"{link}: exit {status} {err!r}, {page[-20:]!r}")
            if open(os.path.join(d, "victim")).read() != "kept":
                fail("report_through_a_link" + suffix, "the file a link in the temporary file's place led to was written")
            for args in (["--no-pictures"], ["--no-pictures", "--session", "[]"], ["--version"]):  # failing on the way, at the end
                status, _, err = run(args, cwd=d, user=user, full=True)
                if status != 3 or b"standard output: cannot be written (the file is too large" not in err:
                    fail("standard_output_full" + suffix, f"{args}: exit {status}: {err!r}")
        status, out, err = run(["--report", "-", "--out", host_path(os.path.join(d, "new"))], cwd=d, user=user)
        run(["--report", host_path(os.path.join(d, "r.html")), "--out", host_path(os.path.join(d, "new"))], cwd=d, user=user)
        with open(os.path.join(d, "r.html"), "rb") as f:
            if status or out != f.read() or not os.path.isfile(os.path.join(d, "new", "step_09_top.svg")):
                fail("report_to_standard_output" + suffix, f"exit {status}: {err!r}; not the page alone: {out[:100]!r}")


def check_utf8_paths():
    if ARGS.emulator:
        print("skip utf8_paths: file names that are not UTF-8 are Linux's (Windows names are UTF-16)")
        return
    d = case_dir("utf8")
    name = os.path.join(d.encode(), b"b\xff.json")
    shutil.copy(os.path.join(ARGS.data, "envelope_scene.json"), name)
    shutil.copy(os.path.join(ARGS.data, "panel.obj"), os.path.join(d, "panel.obj"))
    doc = json_run("utf8_paths", ["--scene", name.decode("utf-8", "surrogateescape")], d)
    if doc and "b\ufffd.json" not in doc["scene"]["source"]:
        fail("utf8_paths", f"source {doc['scene']['source']!r}")
    status, out, err = run(["--scene", name.decode("utf-8", "surrogateescape"), "--out", os.path.join(d, "out"),
                            "--report", os.path.join(d, "r\xff.html".encode("latin-1").decode("utf-8", "surrogateescape"))], cwd=d)
    if status != 0:
        fail("utf8_paths", f"transcript run: exit status {status}: {err!r}")


def main():
    global ARGS
    p = argparse.ArgumentParser()
    for a in ("--program", "--module", "--data", "--scenes", "--work", "--schema"):
        p.add_argument(a, required=True)
    p.add_argument("--emulator", default="")
    p.add_argument("--path-prefix", default="")
    ARGS = p.parse_args()
    for a in ("program", "module", "data", "scenes", "work", "schema"):
        setattr(ARGS, a, os.path.abspath(getattr(ARGS, a)))
    os.makedirs(ARGS.work, exist_ok=True)
    check_bad_input()
    check_demo()
    check_json()
    check_scene_folder()
    check_command_line()
    check_output_places()
    check_utf8_paths()
    promises.check_all(sys.modules[__name__])
    print(f"{len(BAD_INPUT)} refusals and the good runs checked; {len(FAILURES)} failures")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
