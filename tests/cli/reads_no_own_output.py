"""A design run hands every result on in memory: no step opens a working file that an earlier
step of the same run wrote. Each recorded design case runs under strace; every file of the
working folder that the run opens for reading must not have been written (created, renamed
into place, or written to the temporary that the run's commit renames over it) earlier in that
run.

Usage: reads_no_own_output.py QUARNEL_CLI CASES_FOLDER. Fails without a usable strace."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

CALL = re.compile(r'^\d+\s+(\w+)\((.*)\)\s+=\s+(-?\d+)')
QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')
TEMPORARY = re.compile(r'^(.+)\.quarnel-tmp-\d+-\d+$')


def design_arguments(case_dir, work):
    """The first design (or sine) command of a case, with its placeholders filled in."""
    with open(os.path.join(case_dir, "commands")) as f:
        for line in f:
            words = line.split()
            if words and words[0] in ("design", "sine"):
                return [w.replace("{work}", work).replace("{case}", case_dir) for w in words]
    return None


def violations(log_path, work):
    """(file, how it was written) for each read of a file the run had written before."""
    written = {}
    found = []
    prefix = os.path.realpath(work) + os.sep
    with open(log_path) as log:
        for line in log:
            m = CALL.match(line)
            if not m or int(m.group(3)) < 0:
                continue
            call, args = m.group(1), m.group(2)
            paths = [os.path.realpath(p) for p in QUOTED.findall(args)]
            if call.startswith("rename") and len(paths) == 2:
                written[paths[1]] = "renamed into place"
            elif call in ("open", "openat", "creat") and paths:
                path = paths[0]
                if not path.startswith(prefix) or "O_DIRECTORY" in args:
                    continue
                if call == "creat" or re.search(r"O_WRONLY|O_RDWR|O_CREAT", args):
                    written.setdefault(path, "written")
                    # A run writes each file to a temporary beside it and renames them all
                    # at its end: the temporary stands for the file from the moment it is made.
                    staged = TEMPORARY.match(path)
                    if staged:
                        written.setdefault(staged.group(1), "written (to be committed)")
                elif path in written:
                    found.append((os.path.relpath(path, work), written[path]))
    return found


def main():
    cli, cases = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    strace = shutil.which("strace")
    if not strace:
        print("strace is not installed (scripts/install-deps.sh installs it)")
        return 1
    if subprocess.run([strace, "-o", os.devnull, "true"]).returncode != 0:
        print("strace cannot trace here (the test needs ptrace)")
        return 1
    failures = []
    checked = 0
    for name in sorted(os.listdir(cases)):
        case_dir = os.path.join(cases, name)
        with tempfile.TemporaryDirectory() as scratch:
            work = os.path.join(scratch, "work")
            args = design_arguments(case_dir, work)
            if args is None:
                continue
            log = os.path.join(scratch, "trace")
            subprocess.run([strace, "-f", "-e", "trace=open,openat,creat,rename,renameat,renameat2",
                            "-o", log, cli] + args,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            checked += 1
            for path, how in violations(log, work):
                failures.append(f"{name}: reads {path}, {how} earlier in the same run")
    for failure in failures:
        print(failure)
    print(f"{checked} design runs traced, {len(failures)} reads of their own output")
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
