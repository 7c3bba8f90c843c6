#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Every path of this tree that README.md and docs/*.md name exists.

   check-doc-paths.py SOURCE_DIR

What counts as a path of the tree:
- a link's target ([text](target)), but for web addresses and anchors: relative
  to the document's folder, its #anchor left off;
- in code (`...` and fenced blocks), each word (split at white space, quotes,
  '=' and ',' outside braces; a :LINE after a file name left off) whose first
  part, before its first '/', is an entry at the top of the tree (build/ is the
  build's, not the tree's) and which has a '/' at all: a bare file name
  (`run.sh`) says nothing of where it lies. Words with shell or make syntax
  ($, %, @, <, ~) are commands, not paths.
A path ending in '/' must be a folder. {a,b} stands for both; '*' and a
placeholder in capitals (BOARD, KIT, PRESET, ...) for any name: at least one
path must match. A path that the installed kits hold is one too (a header as a
program includes it, `board/tick_timer.h`; a folder of the install, `cmake/hookreg/`):
the files that tests/kit/layout-*.txt lists, at any depth of them. Prints each
missing path with its document and line; exits 1 if there is one.
"""
import fnmatch
import glob
import os
import re
import sys

# The placeholders of the documents: a name that the reader fills in.
PLACEHOLDERS = ("BOARD", "KIT", "PRESET", "NAME", "TRIPLET", "ARCH")
NOT_PATH_CHARS = set("$%@<>~")
LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
FENCE = re.compile(r"^\s*(```|~~~)")


def words_of_code(text):
    """The words of a piece of code: split at white space, quotes, '=' and at
    commas outside braces (which brace expansion takes)."""
    words, word, depth = [], "", 0
    for c in text:
        if c == "{":
            depth += 1
        elif c == "}":
            depth = max(depth - 1, 0)
        if c.isspace() or c in "\"'=;()|" or (c == "," and depth == 0):
            words.append(word)
            word = ""
        else:
            word += c
    words.append(word)
    return [w.strip(".:,") for w in words if w.strip(".:,")]


def expand_braces(word):
    match = re.search(r"\{([^{}]*)\}", word)
    if not match:
        return [word]
    head, tail = word[: match.start()], word[match.end():]
    return [e for part in match.group(1).split(",") for e in expand_braces(head + part + tail)]


def as_glob(path):
    """The path as a glob pattern: each placeholder in capitals any name."""
    for name in PLACEHOLDERS:
        path = re.sub(r"(?<![A-Za-z])" + name + r"(?![A-Za-z])", "*", path)
    return path


def in_tree(root, path):
    pattern = as_glob(path)
    want_dir = path.endswith("/")
    full = os.path.join(root, pattern)
    if "*" not in pattern and "?" not in pattern:
        return os.path.isdir(full) if want_dir else os.path.exists(full)
    matches = glob.glob(full)
    return any(os.path.isdir(m) for m in matches) if want_dir else bool(matches)


def in_kit(kit_files, path):
    """Whether the path's parts are consecutive parts of an installed file's:
    its last parts for a file, parts of its folders for a folder."""
    want_dir = path.endswith("/")
    parts = as_glob(path).rstrip("/").split("/")
    for installed in kit_files:
        have = installed.split("/")
        for start in range(len(have) - len(parts) + 1):
            end = start + len(parts)
            if (end < len(have)) if want_dir else (end == len(have)):
                if all(fnmatch.fnmatchcase(h, p) for h, p in zip(have[start:end], parts)):
                    return True
    return False


def tree_paths_in_code(code, top):
    for word in words_of_code(code):
        if "/" not in word or word.startswith(("/", "./", "../", "-")):
            continue
        if NOT_PATH_CHARS & set(word):
            continue
        if word.split("/", 1)[0] not in top:
            continue
        yield from expand_braces(re.sub(r"(\.[A-Za-z0-9]+):[0-9]+$", r"\1", word))


def check_document(root, document, top, kit_files):
    """(line, path, what) for each path that the document names and the tree lacks."""
    missing = []
    folder = os.path.dirname(document)
    in_fence = False
    with open(document, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if FENCE.match(line):
                in_fence = not in_fence
                continue
            if in_fence:
                codes = [line]
            else:
                codes = [m.group(2) for m in CODE_SPAN.finditer(line)]
                for target in LINK.findall(CODE_SPAN.sub("", line)):
                    if re.match(r"^[a-z]+:", target) or target.startswith("#"):
                        continue
                    path = os.path.relpath(os.path.join(folder, target.split("#", 1)[0]), root)
                    if not os.path.exists(os.path.join(root, path)):
                        missing.append((number, target, "link"))
            for code in codes:
                for path in tree_paths_in_code(code, top):
                    if not in_tree(root, path) and not in_kit(kit_files, path):
                        missing.append((number, path, "path"))
    return missing


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check-doc-paths.py SOURCE_DIR")
    root = os.path.realpath(sys.argv[1])
    top = {e for e in os.listdir(root) if not e.startswith(".") and e != "build"}
    documents = glob.glob(os.path.join(root, "README.md")) + sorted(
        glob.glob(os.path.join(root, "docs", "*.md")))
    if len(documents) < 2:
        sys.exit(f"check-doc-paths.py: no README.md and docs/*.md in {root}")
    kit_files = []
    for layout in sorted(glob.glob(os.path.join(root, "tests", "kit", "layout-*.txt"))):
        with open(layout, encoding="utf-8") as f:
            kit_files += [line.strip() for line in f if line.strip()]
    if not kit_files:
        sys.exit(f"check-doc-paths.py: no kit layout (tests/kit/layout-*.txt) in {root}")
    failed = False
    for document in documents:
        for number, path, what in check_document(root, document, top, kit_files):
            print(f"{os.path.relpath(document, root)}:{number}: no {path} in the tree ({what})")
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
