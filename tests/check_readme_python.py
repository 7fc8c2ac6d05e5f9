"""Runs each ```python block of a Markdown file (the first argument) with
warnings as errors, and compares what it prints, line by line, with what
the block says it prints: each print(...) prints one line, stated in a
comment at the end of the call's last line, `print(x)  # <what it prints>`.
Fails, naming the block and its line in the file, on a block that fails, a
print with no stated result, a line printed other than stated, or more or
fewer lines printed than stated."""
import ast
import io
import re
import subprocess
import sys
import tokenize

path = sys.argv[1]
with open(path, encoding="utf-8") as file:
    text = file.read()
failures = []
blocks = list(re.finditer(r"^```python\n(.*?)(^```|\Z)", text, re.DOTALL | re.MULTILINE))
for number, block in enumerate(blocks, 1):
    name = f"{path}'s Python block {number}"
    first = text.count("\n", 0, block.start(1)) + 1
    last = first + block[1].count("\n") - 1
    if not block[2]:
        failures.append(f"{name}, line {first}: no closing fence")
        continue
    # Padded to start at its line of the file, so that every line number
    # (a traceback's too) is the file's.
    code = "\n" * (first - 1) + block[1]
    comments = {token.start[0]: token.string for token in tokenize.generate_tokens(io.StringIO(code).readline)
                if token.type == tokenize.COMMENT}
    prints = [node.end_lineno for node in ast.walk(ast.parse(code, name))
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
