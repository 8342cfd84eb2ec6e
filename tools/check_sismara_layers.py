#!/usr/bin/env python3
"""Checks that Sismara's includes run downwards only.

Sismara's src/ and include/Sismara/ are split into folders that stand on each other in
layers: the plug-in on the reports, the reports on the views, the views on the jobs, the jobs
on the analyses; and among the analyses the weighted ones on the spectra, the spectra on the
recording, ISO 2631-5:2018 on ISO 2631-5:2004 and the recording. A file may include its own
folder and the folders below it, never one above it or beside it. Prints every include that
breaks the rule and exits 1 when there is one.

Usage: check_sismara_layers.py [Code/Sismara]
"""
import os
import re
import sys

# Each folder with the folders it may include besides itself.
ANALYSES = {
    "recording": set(),
    "spectra": {"recording"},
    "weighted": {"spectra", "recording"},
    "lumbar2004": {"recording"},
    "lumbar2018": {"lumbar2004", "recording"},
}
BELOW = dict(ANALYSES)
BELOW["jobs"] = set(ANALYSES)
BELOW["views"] = BELOW["jobs"] | {"jobs"}
BELOW["reports"] = BELOW["views"] | {"views"}
BELOW["plugin"] = BELOW["reports"] | {"reports"}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)


def folder_of(path, root):
    """The layer a file of src/ or include/Sismara/ belongs to, or None at their top."""
    for base in (os.path.join(root, "src"), os.path.join(root, "include", "Sismara")):
        rel = os.path.relpath(path, base)
        if not rel.startswith(".."):
            parts = rel.split(os.sep)
            return parts[0] if len(parts) > 1 else None
    return None


def included_folder(name, including_dir, root):
    """The layer an include names, or None when it names no file of Sismara's folders."""
    if name.startswith("Sismara/"):
        target = os.path.join(root, "include", name)
    else:
        target = os.path.normpath(os.path.join(including_dir, name))
        if not os.path.exists(target):
            target = os.path.join(root, "src", name)
    if not os.path.exists(target):
        return None
    return folder_of(os.path.normpath(target), root)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), "..", "Code", "Sismara"))
    faults = []
    for top in (os.path.join(root, "src"), os.path.join(root, "include", "Sismara")):
        for directory, _, files in os.walk(top):
            for file in sorted(files):
                if not file.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(directory, file)
                own = folder_of(path, root)
                if own is None:
                    faults.append(f"{os.path.relpath(path, root)}: a file outside the layers' folders")
                    continue
                with open(path, encoding="utf-8") as handle:
                    text = handle.read()
                for name in INCLUDE.findall(text):
                    other = included_folder(name, directory, root)
                    if other is None or other == own:
                        continue
                    if other not in BELOW.get(own, set()):
                        faults.append(f"{os.path.relpath(path, root)}: includes {name} ({other} is not below {own})")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
