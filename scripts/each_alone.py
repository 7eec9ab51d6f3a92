#!/usr/bin/env python3
"""Checks that every source compiles on its own, outside its unity batch.

A unity build compiles up to 16 files as one source, so a file that uses another file's
file-local name, or leans on a header another file of its batch included, still builds there but
not alone (the default build, the fuzz build). This reads a build folder's
compile_commands.json, takes each unity source apart into the files it includes, and runs the
compiler with -fsyntax-only on every file with its target's flags (those of code generation alone
dropped: sanitizers, link-time optimisation, debug information).

Usage: scripts/each_alone.py <build folder> [--compiler clang++] [--jobs N] [--only PREFIX...]
Exits 1, printing each failing file's diagnostics, when a file does not compile alone.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import time

UNITY_SOURCE = re.compile(r"/Unity/unity_[0-9]+_cxx\.cxx$")
UNITY_MEMBER = re.compile(r'^#include\s+"([^"]+)"', re.MULTILINE)
# Flags of g++ alone, dropped when another compiler checks.
GNU_ONLY = {"-Wno-restrict", "-Wno-subobject-linkage"}


def member_files(source):
    """The files a unity source compiles, or the source itself."""
    if not UNITY_SOURCE.search(source):
        return [source]
    with open(source, encoding="utf-8") as f:
        return UNITY_MEMBER.findall(f.read())


def syntax_command(entry, source, compiler):
    args = entry.get("arguments") or shlex.split(entry["command"])
    out = [compiler or args[0]]
    skip = False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        # What only code generation uses: sanitizers, link-time optimisation, debug information.
        if a in ("-c", entry["file"]) or a.startswith(("-fsanitize", "-fno-sanitize", "-flto",
                                                     "-fno-fat-lto-objects", "-g")):
            continue
        if compiler and "clang" in compiler and a in GNU_ONLY:
            continue
        out.append(a)
    return out + ["-fsyntax-only", source]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--compiler", help="compiler to check with (default: the build's own)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--only", nargs="*", default=[], help="check only files under these folders")
    opts = parser.parse_args()

    with open(os.path.join(opts.build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    build = os.path.realpath(opts.build)
    only = [os.path.realpath(p) + os.sep for p in opts.only]
    checks = {}  # file -> (command, folder): a file in several targets is checked once
    for entry in entries:
        source = os.path.join(entry["directory"], entry["file"])
        for member in member_files(source):
            member = os.path.realpath(member)
            # Sources the build generates (a suite's folder names) are not ours to check.
            if member.startswith(build + os.sep) or member in checks:
                continue
            if only and not member.startswith(tuple(only)):
                continue
            checks[member] = (syntax_command(entry, member, opts.compiler), entry["directory"])
    if not checks:
        print(f"each_alone: no sources in {opts.build}/compile_commands.json", file=sys.stderr)
        return 1

    started = time.monotonic()
    failed = []

    def check(item):
        member, (command, folder) = item
        run = subprocess.run(command, cwd=folder, capture_output=True, text=True)
        return member, run.returncode, run.stdout + run.stderr

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
        for member, code, output in pool.map(check, sorted(checks.items())):
            if code != 0:
                failed.append(member)
                print(output, end="")
                print(f"==> does not compile alone: {member}", flush=True)
    compiler = opts.compiler or "the build's compiler"
    print(f"==> {len(checks)} sources checked alone with {compiler} in "
          f"{time.monotonic() - started:.0f} s: {len(failed)} failed")
    for member in failed:
        print(f"    {os.path.relpath(member)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
