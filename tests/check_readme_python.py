"""Runs each Python block of a Markdown file (the first argument) with
warnings as errors, and compares what it prints, line by line, with what
the block says it prints: each print(...) prints one line, stated in a
comment at the end of the call's last line, `print(x)  # <what it prints>`.
A Python block is any fenced code block that a Markdown reader shows as
Python: fenced with backticks or tildes, its info string's first word
python, python3, py or py3 (in any case), at any indentation, in a list
item or a block quote. Fails, naming the block and its line in the file, on
a block that fails, has no closing fence, has a print with no stated
result, prints a line other than stated, or prints more or fewer lines
than stated; and fails when the file has no Python block at all."""
import ast
import io
import re
import subprocess
import sys
import tokenize

PYTHON = {"python", "python3", "py", "py3"}
# An opening fence: after any container markers (block quotes' ">", list
# items' "-", "+", "*", "1." or "1)") and indentation, three or more
# backticks or tildes, then the info string.
LEAD = r"(?:[ \t>]|(?:[-+*]|\d{1,9}[.)])(?=[ \t]))*"
OPENING = re.compile(rf"(?P<lead>{LEAD})(?P<fence>`{{3,}}|~{{3,}})(?P<info>.*)")


def leading_tabs_expanded(line):
    """`line` with the tabs among its leading container markers and
    indentation expanded to columns of 4, and the rest as it stands."""
    lead = re.match(LEAD, line).end()
    return line[:lead].expandtabs(4) + line[lead:]


def python_blocks(text):
    """(number of the first content line, the content, the line of the
    closing fence or None) of each Python block of `text`. A content line
    loses what stands before the opening fence on its own line: the block
    quotes' markers, and as many columns of indentation as the list markers
    and spaces there take. The block ends at a closing fence of the same
    character, at least as long, or where a block quote holding it ends, or
    at the end of the text."""
    lines = text.split("\n")
    found = []
    i = 0
    while i < len(lines):
        opening = OPENING.fullmatch(leading_tabs_expanded(lines[i]))
        i += 1
        if not opening:
            continue
        fence, info = opening["fence"], opening["info"]
        if fence[0] == "`" and "`" in info:  # inline code, not a fence
            continue
        # What each content line must start with: the block quotes' markers,
        # where the opening line has them, and spaces, all of them optional
        # but the markers.
        lead = re.sub(r"[^>]", " ", opening["lead"])
        prefix = re.compile("".join(">" if c == ">" else " ?" for c in lead))
        closing = re.compile(rf"[ \t]*{fence[0]}{{{len(fence)},}}[ \t]*")
        first, content, closed = i + 1, [], None
        while i < len(lines):
            line = leading_tabs_expanded(lines[i])
            inside = prefix.match(line)
            if not inside:  # a block quote that held the block has ended
                break
            i += 1
            rest = line[inside.end():]
            if closing.fullmatch(rest):
                closed = i
                break
            content.append(rest)
        words = info.split()
        if words and words[0].lower() in PYTHON:
            found.append((first, "\n".join(content) + "\n" if content else "", closed))
    return found


path = sys.argv[1]
with open(path, encoding="utf-8") as file:
    text = file.read()
failures = []
blocks = python_blocks(text)
if not blocks:
    failures.append(f"{path}: no Python block (a fenced block of python, python3, py or py3)")
for number, (first, content, closed) in enumerate(blocks, 1):
    name = f"{path}'s Python block {number}"
    last = first + content.count("\n") - 1
    if closed is None:
        failures.append(f"{name}, line {first}: no closing fence")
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
