#!/usr/bin/env python3
"""Writes FOLDER/shot.json and FOLDER/statue.obj: a shot of FRAMES frames (default 300) at 24 a
second with 50 objects that move (24 spheres, 25 boxes and a mesh of about TRIANGLES triangles,
default 100,000) and a camera that dollies in and pans while its focus is pulled. The same every
time.

usage: make_shot.py FOLDER [FRAMES] [TRIANGLES]
"""
import json
import math
import os
import random
import sys


def env(*keys, post="constant"):
    return {"keys": [{"time": t, "value": v} for t, v in keys], "post": post}


def shot(frames, triangles, mesh="statue.obj"):
    rng = random.Random(7)
    seconds = frames / 24
    objects = [{"type": "mesh", "name": "Statue", "file": mesh,
                "position": [0, 0, env((0, 14), (seconds, 9))], "rotation": [env((0, 0), (seconds, 90)), 0, 0]}]
    for i in range(24):
        x, z = rng.uniform(-12, 12), rng.uniform(3, 40)
        objects.append({"type": "sphere", "name": f"Ball {i}", "radius": rng.uniform(0.2, 1.2),
                        "center": [env((0, x), (seconds, x + rng.uniform(-3, 3)), post="linear"), rng.uniform(0.5, 3),
                                   env((0, z), (seconds / 2, z - 2), (seconds, z))]})
    for i in range(25):
        objects.append({"type": "box", "name": f"Crate {i}", "size": [rng.uniform(0.3, 2) for _ in range(3)],
                        "center": [rng.uniform(-15, 15), rng.uniform(0.2, 2), rng.uniform(4, 60)],
                        "rotation": [env((0, 0), (seconds, rng.uniform(-180, 180)), post="repeat"), 0, 0]})
    camera = {"position": [env((0, -2), (seconds, 2)), 1.6, env((0, -8), (seconds, -3))],
              "rotation": [env((0, -5), (seconds, 5)), 3, 0], "f_stop": 2.8, "depth_of_field": True,
              "focal_distance": env((0, 10), (seconds / 2, 18), (seconds, 12))}
    return {"camera": camera, "objects": objects, "frames": {"first": 0, "last": frames - 1, "per_second": 24},
            "viewports": [{"name": "Camera View", "type": "camera", "width": 960, "height": 540}]}


def write_mesh(path, target):
    rings = max(2, int(math.sqrt(target / 2)))
    segments = max(3, target // (2 * rings))
    with open(path, "w") as f:
        for i in range(rings + 1):
            th = math.pi * i / rings
            for j in range(segments):
                ph = 2 * math.pi * j / segments
                r = 1 + 0.3 * math.sin(3 * ph) * math.sin(th)
                f.write("v %.6f %.6f %.6f\n" % (r * math.sin(th) * math.cos(ph), 1.5 + 1.5 * math.cos(th), r * math.sin(th) * math.sin(ph)))
        for i in range(rings):
            for j in range(segments):
                a, b = i * segments + j + 1, i * segments + (j + 1) % segments + 1
                f.write("f %d %d %d\nf %d %d %d\n" % (a, a + segments, b, b, a + segments, b + segments))


def main():
    folder = sys.argv[1]
    frames = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    triangles = int(sys.argv[3]) if len(sys.argv) > 3 else 100000
    os.makedirs(folder, exist_ok=True)
    write_mesh(os.path.join(folder, "statue.obj"), triangles)
    with open(os.path.join(folder, "shot.json"), "w") as f:
        json.dump(shot(frames, triangles), f)


if __name__ == "__main__":
    main()
