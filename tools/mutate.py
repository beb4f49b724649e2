#!/usr/bin/env python3
"""Plants plausible mistakes in the code one at a time and says which ones the
tests catch.

Each mutant names a file, an exact piece of its text and what to put in its
place. For every mutant the tool copies the working tree (tracked files and new
ones not ignored, edits included) into a scratch folder, changes that one file
there, builds the scratch copy's release build incrementally, runs the release
tests (all of them, or the ones the mutant names) and reports the mutant as
caught, with the tests that failed, or as survived. The file is put back before
the next mutant. The working tree itself is never written. With --rev the
scratch copy holds a commit instead (to measure the lists before a change).

A mutant whose text is not in its file, or is there more than once without an
`occurrence`, is refused before anything is built.

List format (tools/mutants/*.txt): blocks separated by blank lines, `#` lines are
comments, each field one `key: value` line; a line starting with `+ ` continues
the field above on a new line (for text over several lines).

    name: frame-list-self-reenable
    file: src/engine/scene/frame_list.cpp
    why: a component re-enabling itself is visited again in the same pass
    find: if (e.serial <= current || e.serial >= limit) {
    replace: if (e.serial < current || e.serial >= limit) {
    tests: FrameList              (a regular expression over the test names; absent: every test)
    build: engine_tests           (build targets; absent: everything)
    occurrence: 2                 (which one, from 1, when `find` is there more than once)

An empty `replace:` deletes the text. A mutant that does not build is reported
as such and not counted. This is a developer's tool: it is slow (a build and a
test run a mutant) and is no part of the test suite.
"""

import argparse
import datetime
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import xml.etree.ElementTree as ET
from pathlib import Path

FIELDS = {"name", "file", "why", "find", "replace", "tests", "build", "occurrence"}
REQUIRED = ("name", "file", "find", "replace")


class ListError(Exception):
    pass


def parse_list(path):
    """The mutants of one list file, each a dict of its fields plus 'list' and 'line'."""
    mutants, current, last_key = [], None, None
    lines = Path(path).read_text(encoding="utf-8").splitlines()
    for number, raw in enumerate(lines + [""], start=1):
        if raw.startswith("#"):
            continue
        if not raw.strip():
            if current:
                mutants.append(current)
            current, last_key = None, None
            continue
        if raw.startswith("+ ") or raw == "+":
            if not current or not last_key:
                raise ListError(f"{path}:{number}: a continuation line with no field above it")
            current[last_key] += "\n" + raw[2:]
            continue
        key, sep, value = raw.partition(":")
        key = key.strip()
        if not sep or key not in FIELDS:
            raise ListError(f"{path}:{number}: expected one of {sorted(FIELDS)} then ':', got {raw!r}")
        if current is None:
            current = {"list": str(path), "line": number}
        if key in current:
            raise ListError(f"{path}:{number}: {key} given twice in one mutant")
        current[key] = value[1:] if value.startswith(" ") else value
        last_key = key
    names = set()
    for m in mutants:
        where = f"{m['list']}:{m['line']}"
        for key in REQUIRED:
            if key not in m:
                raise ListError(f"{where}: mutant without '{key}'")
        if m["name"] in names:
            raise ListError(f"{where}: a second mutant named {m['name']}")
        names.add(m["name"])
        if "occurrence" in m:
            if not m["occurrence"].strip().isdigit() or int(m["occurrence"]) < 1:
                raise ListError(f"{where}: occurrence must be a whole number from 1")
            m["occurrence"] = int(m["occurrence"])
        if m["find"] == m["replace"]:
            raise ListError(f"{where}: replace is the same as find")
    return mutants


def mutated_text(text, m):
    """The file's text with the mutant applied; raises ListError when its text is
    not there, or is there more than once and no occurrence says which."""
    count = text.count(m["find"])
    where = f"{m['list']}:{m['line']} ({m['name']})"
    if count == 0:
        raise ListError(f"{where}: its text is not in {m['file']}")
    index = m.get("occurrence")
    if index is None and count > 1:
        raise ListError(f"{where}: its text is in {m['file']} {count} times; say which with occurrence")
    index = index or 1
    if index > count:
        raise ListError(f"{where}: occurrence {index}, but the text is in {m['file']} {count} times")
    at = -1
    for _ in range(index):
        at = text.index(m["find"], at + 1)
    return text[:at] + m["replace"] + text[at + len(m["find"]):]


def working_tree(root):
    """The working tree's files: tracked ones and new ones not ignored, as they are now."""
    out = subprocess.run(["git", "-C", str(root), "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                         check=True, capture_output=True).stdout
    names = {p for p in out.decode().split("\0") if p and (root / p).is_file() and not (root / p).is_symlink()}
    return {p: ((root / p).read_bytes(), os.access(root / p, os.X_OK)) for p in sorted(names)}


def committed_tree(root, rev):
    """The files of a commit, as git holds them."""
    out = subprocess.run(["git", "-C", str(root), "ls-tree", "-r", "-z", rev], check=True,
                         capture_output=True).stdout
    files = {}
    for entry in out.decode().split("\0"):
        if not entry:
            continue
        meta, path = entry.split("\t", 1)
        mode, kind, obj = meta.split()
        if kind != "blob" or mode == "120000":
            continue
        data = subprocess.run(["git", "-C", str(root), "cat-file", "blob", obj], check=True,
                              capture_output=True).stdout
        files[path] = (data, mode == "100755")
    return files


def sync_tree(files, scratch):
    """Makes scratch hold these files ({path: (bytes, executable)}); writes only
    what differs, so that the scratch build stays incremental. Returns how many
    files it wrote."""
    manifest = scratch / ".mutate-files"
    before = set(manifest.read_text().splitlines()) if manifest.exists() else set()
    for gone in before - set(files):
        (scratch / gone).unlink(missing_ok=True)
    copied = 0
    for rel, (data, executable) in files.items():
        dst = scratch / rel
        if dst.exists() and dst.read_bytes() == data:
            continue
        dst.parent.mkdir(parents=True, exist_ok=True)
        dst.write_bytes(data)  # a fresh time stamp: the build sees the change
        dst.chmod(0o755 if executable else 0o644)
        copied += 1
    manifest.write_text("\n".join(files) + "\n")
    return copied


def run(cmd, cwd, timeout, log):
    """Runs cmd in its own process group; returns (exit code or None on timeout, output)."""
    with open(log, "w", encoding="utf-8") as out:
        p = subprocess.Popen(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            rc = p.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
            rc = None
        except BaseException:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
            raise
    return rc, Path(log).read_text(encoding="utf-8", errors="replace")


class Scratch:
    def __init__(self, root, folder, args):
        self.root, self.tree, self.args = root, folder / "tree", args
        self.logs = folder / "logs"
        self.build_dir = self.tree / "build" / "release"

    def prepare(self):
        self.tree.mkdir(parents=True, exist_ok=True)
        self.logs.mkdir(parents=True, exist_ok=True)
        files = committed_tree(self.root, self.args.rev) if self.args.rev else working_tree(self.root)
        copied = sync_tree(files, self.tree)
        what = f"commit {self.args.rev}" if self.args.rev else "the working tree"
        print(f"scratch copy {self.tree} of {what}: {copied} file(s) brought up to date", flush=True)
        if not (self.build_dir / "build.ninja").exists():
            rc, out = run(["cmake", "--preset", "release"], self.tree, None, self.logs / "configure.log")
            if rc != 0:
                sys.exit(f"configuring the scratch copy failed; see {self.logs / 'configure.log'}")

    def build(self, targets, log):
        cmd = ["cmake", "--build", "--preset", "release", "-j", str(self.args.jobs)]
        for t in targets:
            cmd += ["--target", t]
        rc, _ = run(cmd, self.tree, self.args.build_timeout, log)
        return rc == 0

    def chosen_tests(self, regex):
        """The numbers of the tests whose names match regex (all: None) and not --exclude.
        Matched here rather than by ctest -R, whose expressions take ten groups at most."""
        out = subprocess.run(["ctest", "--test-dir", str(self.build_dir), "-N"], capture_output=True, text=True,
                             check=True).stdout
        tests = re.findall(r"Test\s+#(\d+): (\S+)", out)
        return [int(n) for n, name in tests
                if (regex is None or re.search(regex, name)) and not (self.args.exclude and re.search(self.args.exclude, name))]

    def test(self, regex, log):
        """(passed?, failed test names, tests run, timed out?)"""
        junit = log.with_suffix(".xml")
        junit.unlink(missing_ok=True)
        chosen = self.chosen_tests(regex)
        if not chosen:
            return False, [f"(no test matches {regex!r})"], 0, False
        cmd = ["ctest", "--test-dir", str(self.build_dir), "-j", str(self.args.ctest_jobs),
               "--no-tests=error", "--output-junit", str(junit)]
        if regex is not None or self.args.exclude:
            cmd += ["-I", "0,0,0," + ",".join(str(n) for n in chosen)]
        rc, out = run(cmd, self.tree, self.args.test_timeout, log)
        if rc is None:
            return False, ["(the test run timed out)"], 0, True
        failed, total = [], 0
        if junit.exists():
            for case in ET.parse(junit).getroot().iter("testcase"):
                total += 1
                if case.get("status") not in ("run", "passed") or case.find("failure") is not None:
                    failed.append(case.get("name"))
        if rc != 0 and not failed:
            failed = ["(ctest failed: " + (out.strip().splitlines() or ["no output"])[-1] + ")"]
        return rc == 0, failed, total, False


def selection(m, args):
    return args.regex if args.regex is not None else (None if args.all_tests else m.get("tests"))


def targets(m, args):
    return [] if args.all_tests or args.regex is not None else m.get("build", "").split()


def baseline(scratch, mutants, args):
    """The unmutated tree builds and the selected tests pass (else every mutant would read as caught)."""
    print("baseline: building the unmutated copy", flush=True)
    if not scratch.build([], scratch.logs / "baseline-build.log"):
        sys.exit(f"the unmutated copy does not build; see {scratch.logs / 'baseline-build.log'}")
    regexes = [selection(m, args) for m in mutants]
    regex = None if any(r is None for r in regexes) else "|".join(f"(?:{r})" for r in sorted(set(regexes)))
    ok, failed, total, _ = scratch.test(regex, scratch.logs / "baseline-test.log")
    if not ok:
        sys.exit("the unmutated copy fails tests: " + ", ".join(failed) +
                 f"\nsee {scratch.logs / 'baseline-test.log'}")
    print(f"baseline: {total} test(s) pass", flush=True)


def try_mutant(scratch, m, args):
    path = scratch.tree / m["file"]
    original = path.read_bytes()
    result = {"name": m["name"], "file": m["file"], "why": m.get("why", ""), "list": m["list"]}
    safe = re.sub(r"[^A-Za-z0-9_.-]", "_", m["name"])
    started = time.monotonic()
    try:
        path.write_text(mutated_text(original.decode("utf-8"), m), encoding="utf-8")
        if not scratch.build(targets(m, args), scratch.logs / f"{safe}-build.log"):
            result.update(status="did not build", log=str(scratch.logs / f"{safe}-build.log"))
            return result
        ok, failed, total, timed_out = scratch.test(selection(m, args), scratch.logs / f"{safe}-test.log")
        if total == 0 and not timed_out:
            result.update(status="no tests", failed=failed)
            return result
        result.update(status="survived" if ok else "caught", failed=failed, tests_run=total,
                      log=str(scratch.logs / f"{safe}-test.log"))
        if timed_out:
            result["timed_out"] = True
        return result
    finally:
        path.write_bytes(original)
        result["seconds"] = round(time.monotonic() - started, 1)


def source_text(root, rev, m):
    if rev:
        got = subprocess.run(["git", "-C", str(root), "show", f"{rev}:{m['file']}"], capture_output=True)
        if got.returncode != 0:
            raise ListError(f"{m['list']}:{m['line']} ({m['name']}): no file {m['file']} in {rev}")
        return got.stdout.decode("utf-8")
    source = root / m["file"]
    if not source.is_file():
        raise ListError(f"{m['list']}:{m['line']} ({m['name']}): no file {m['file']}")
    return source.read_text(encoding="utf-8")


def stop_on_term(signum, frame):
    raise KeyboardInterrupt  # so that the running mutant's file is put back and its build stopped


def main():
    signal.signal(signal.SIGTERM, stop_on_term)
    signal.signal(signal.SIGINT, signal.default_int_handler)
    ap = argparse.ArgumentParser(description="Plant each listed mistake in a scratch copy and see whether the tests catch it.")
    ap.add_argument("lists", nargs="+", help="mutant list files (tools/mutants/*.txt)")
    ap.add_argument("--scratch", default=None, help="scratch folder (default: build/mutate in the tree)")
    ap.add_argument("--rev", default=None,
                    help="try the mutants on this commit instead of the working tree (to compare before and after)")
    ap.add_argument("--only", default=None, help="run only mutants whose names match this regex")
    ap.add_argument("-R", "--regex", default=None, help="run the tests whose names match this regular expression for every mutant, instead of each one's own")
    ap.add_argument("-E", "--exclude", default=None, help="leave out the tests whose names match this regular expression")
    ap.add_argument("--all-tests", action="store_true", help="run the whole suite for every mutant")
    ap.add_argument("-j", "--jobs", type=int, default=3, help="build jobs (default 3)")
    ap.add_argument("--ctest-jobs", type=int, default=4, help="parallel tests (default 4)")
    ap.add_argument("--build-timeout", type=float, default=1800, help="seconds a build may take")
    ap.add_argument("--test-timeout", type=float, default=900,
                    help="seconds a mutant's test run may take; a run that takes longer counts as caught")
    ap.add_argument("--no-baseline", action="store_true", help="skip the check that the unmutated copy passes")
    ap.add_argument("--check", action="store_true", help="only check that every mutant applies, build nothing")
    ap.add_argument("--json", default=None, help="write the results to this file")
    args = ap.parse_args()

    root = Path(subprocess.run(["git", "rev-parse", "--show-toplevel"], check=True, capture_output=True,
                               text=True).stdout.strip())
    try:
        mutants = [m for lst in args.lists for m in parse_list(lst)]
        if args.only:
            mutants = [m for m in mutants if re.search(args.only, m["name"])]
        for m in mutants:  # refuse a bad mutant before building anything
            mutated_text(source_text(root, args.rev, m), m)
    except ListError as e:
        sys.exit(str(e))
    if not mutants:
        sys.exit("no mutant to try")
    if args.check:
        print(f"{len(mutants)} mutant(s) apply")
        return

    scratch = Scratch(root, Path(args.scratch).resolve() if args.scratch else root / "build" / "mutate", args)
    scratch.prepare()
    if not args.no_baseline:
        baseline(scratch, mutants, args)
    results = []
    for k, m in enumerate(mutants, start=1):
        r = try_mutant(scratch, m, args)
        results.append(r)
        detail = ""
        if r["status"] == "caught":
            detail = " by " + ", ".join(r["failed"][:6]) + (" ..." if len(r["failed"]) > 6 else "")
        elif r["status"] == "did not build":
            detail = f" (see {r['log']})"
        elif r["status"] == "no tests":
            detail = " " + r["failed"][0]
        print(f"[{k}/{len(mutants)}] {m['name']}: {r['status']}{detail} ({r['seconds']} s)", flush=True)
    # The scratch tree holds the working tree's text again; build it so the next run starts from there.
    scratch.build([], scratch.logs / "restore-build.log")

    counted = [r for r in results if r["status"] in ("caught", "survived")]
    caught = [r for r in counted if r["status"] == "caught"]
    print(f"\ncaught {len(caught)} of {len(counted)}")
    for r in counted:
        if r["status"] == "survived":
            print(f"  survived: {r['name']} ({r['file']}): {r['why']}")
    for r in results:
        if r["status"] not in ("caught", "survived"):
            print(f"  {r['status']} (not counted): {r['name']}")
    if args.json:
        report = {"date": datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds"),
                  "commit": subprocess.run(["git", "-C", str(root), "rev-parse", args.rev or "HEAD"],
                                           capture_output=True, text=True).stdout.strip(),
                  "tree": "commit" if args.rev else "working tree",
                  "caught": len(caught), "counted": len(counted), "mutants": results}
        Path(args.json).write_text(json.dumps(report, indent=2) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
