"""Runs each Python block of a Markdown file with warnings as errors, and
compares what it prints, line by line, with what the block says it prints:
each print(...) prints one line, stated in a comment at the end of the
call's last line, `print(x)  # <what it prints>`.

The file is read as a CommonMark reader reads it, by markdown-it-py, and a
Python block is a fenced code block whose info string's first word is
python, python3, py or py3 (in any case): fenced with three or more
backticks or tildes, at the top level, in a list item or in a block quote.
A fence that a reader shows as text (in an indented code block, in an HTML
block such as a comment) is text here too, and a fence that is not closed
ends where its list item or block quote ends, or with the file.

Fails, naming the block and its line in the file, on a block that fails,
has no closing fence, has a print with no stated result, prints a line
other than stated, or prints more or fewer lines than stated; and fails
when the file has no Python block at all.

    check_readme_python.py [--parser PYTHON] FILE

The blocks run under the interpreter that runs this script. Where that one
lacks markdown-it-py (Debian: python3-markdown-it), PYTHON, an interpreter
that has it, reads the file (this script, run there as
`check_readme_python.py --blocks FILE`, prints the blocks as JSON). Without
the package in either, the check fails and names it."""
import argparse
import ast
import io
import json
import os
import subprocess
import sys
import tokenize

PYTHON = {"python", "python3", "py", "py3"}
PACKAGE = "markdown-it-py (Debian: python3-markdown-it)"


def python_blocks(text):
    """(number of the first content line, the content, whether a closing
    fence ends it) of each Python block of `text`, or None where this
    interpreter has no markdown-it-py."""
    try:
        from markdown_it import MarkdownIt
        from markdown_it.common.utils import unescapeAll
    except ImportError:
        return None
    found = []
    for token in MarkdownIt("commonmark").parse(text):
        words = unescapeAll(token.info).split() if token.type == "fence" else []
        if words and words[0].lower() in PYTHON:
            # Every content line ends in a newline, the file's last too.
            content = token.content + ("\n" if token.content and not token.content.endswith("\n") else "")
            # map: the opening fence's line and the line after the block,
            # from 0. A closing fence is one line more than the content.
            opening, after = token.map
            closed = after - opening - 1 > content.count("\n")
            found.append((opening + 2, content, closed))
    return found


def blocks_read_by(parser, path):
    """The Python blocks of the file at `path`, as `parser`, another
    interpreter, reads them with this script."""
    try:
        run = subprocess.run([parser, "-W", "error", os.path.abspath(__file__), "--blocks", path],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    except OSError as e:
        sys.exit(f"{path}: not checked: --parser {parser} cannot be run ({e.strerror}); it must be a "
                 f"python3 that has {PACKAGE}")
    if run.returncode != 0:
        sys.exit(f"{path}: {parser} could not read it: {run.stderr.strip()}")
    try:
        return [tuple(block) for block in json.loads(run.stdout)]
    except ValueError:
        sys.exit(f"{path}: not checked: --parser {parser} printed no blocks; it must be a python3 that has "
                 f"{PACKAGE}")


arguments = argparse.ArgumentParser(description="Runs the Python blocks of a Markdown file.")
arguments.add_argument("--parser", metavar="PYTHON", help=f"an interpreter that has {PACKAGE}")
arguments.add_argument("--blocks", action="store_true", help="only print the Python blocks, as JSON")
arguments.add_argument("path", metavar="FILE")
arguments = arguments.parse_args()
path = arguments.path
# As a reader does, a byte order mark before the text is passed over.
try:
    with open(path, encoding="utf-8-sig") as file:
        text = file.read()
except (OSError, UnicodeDecodeError) as e:
    sys.exit(f"{path}: cannot be read: {e}")
blocks = python_blocks(text)
if blocks is None and arguments.parser and not arguments.blocks:
    blocks = blocks_read_by(arguments.parser, path)
if blocks is None:
    sys.exit(f"{path}: not checked: reading Markdown needs {PACKAGE}, which {sys.executable} lacks")
if arguments.blocks:
    print(json.dumps(blocks))
    sys.exit()
failures = []
if not blocks:
    failures.append(f"{path}: no Python block (a fenced block of python, python3, py or py3)")
for number, (first, content, closed) in enumerate(blocks, 1):
    name = f"{path}'s Python block {number}"
    last = first + content.count("\n") - 1
    if not closed:
        failures.append(f"{name}, line {first - 1}: no closing fence")  # the opening fence's line
        continue
    # Padded to start at its line of the file, so that every line number
    # (a traceback's too) is the file's.
    code = "\n" * (first - 1) + content
    try:
        tree = ast.parse(code, name)
    except SyntaxError as e:
        failures.append(f"{name}, line {e.lineno}: {e.msg}")
        continue
    comments = {token.start[0]: token.string for token in tokenize.generate_tokens(io.StringIO(code).readline)
                if token.type == tokenize.COMMENT}
    prints = [node.end_lineno for node in ast.walk(tree)
              if isinstance(node, ast.Call) and isinstance(node.func, ast.Name) and node.func.id == "print"]
    stated = [(line, comments[line].removeprefix("#").strip() if line in comments else None)
              for line in sorted(prints)]  # (line, what it prints) of each print, in order
    failures += [f"{name}, line {line}: a print with no stated result" for line, want in stated if want is None]
    run = subprocess.run([sys.executable, "-W", "error", "-c", code], stdout=subprocess.PIPE, text=True)
    printed = run.stdout.splitlines()
    if run.returncode != 0:
        failures.append(f"{name}, lines {first} to {last}: failed ({run.returncode})")
    elif len(printed) != len(stated):
        failures.append(f"{name}, lines {first} to {last}: {len(printed)} line(s) printed, {len(stated)} stated")
    else:
        for (line, want), got in zip(stated, printed):
            if want is not None and got.rstrip() != want:
                failures.append(f"{name}, line {line}: printed {got!r}, stated {want!r}")
if failures:
    sys.exit("\n".join(failures))
print(f"{len(blocks)} Python block(s) of {path} run, each printing what it states")
