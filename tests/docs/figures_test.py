#!/usr/bin/env python3
"""The sizes that the documents state, held to the built files.

Every "about N KB" in the README and the documents for users and maintainers names the page
(build-web/benzene.html) or its WebAssembly module (benzene.wasm), whichever the sentence names
last before it; the README's performance table gives the page in its "Page (KB)" row. Each must
lie within 5 % of the file's size (KB here is 1000 bytes): a figure is rounded, and kept until the
file moves by more than a twentieth. bench/results/'s dated tables are history, and not read.

    figures_test.py TOP WEB_BUILD
    figures_test.py --self-test     the check against a table of figures it must refuse
"""
import pathlib
import re
import sys

TOLERANCE = 0.05
DOCUMENTS = ["README.md", "web/README.md", "docs/browser.md", "docs/testing.md"]
SKIPPED = 77  # CTest's skip: the page has not been built


def statements(text):
    """(what, kilobytes, line) for each size stated: what is 'page' or 'module'."""
    found = []
    for match in re.finditer(r"about (\d+(?:\.\d+)?) KB", text):
        before = text[:match.start()]
        sentence = re.split(r"[.!?](?:\s|$)", before)[-1]
        names = [(m.start(), "page" if m.group(1) in ("page", "benzene.html") else "module")
                 for m in re.finditer(r"\b(page|benzene\.html|module|benzene\.wasm)\b", sentence)]
        line = before.count("\n") + 1
        found.append((max(names)[1] if names else None, float(match.group(1)), line))
    for match in re.finditer(r"^\| Page \(KB\) \| (\d+(?:\.\d+)?) \|", text, re.M):
        found.append(("page", float(match.group(1)), text[:match.start()].count("\n") + 1))
    return found


def failures_in(texts, sizes, names):
    """What is wrong with the sizes that `texts` ({document: text}) state, against `sizes`
    ({'page' or 'module': KB}), whose files are called `names`; and how many places state each."""
    failures = []
    seen = {"page": 0, "module": 0}
    for document, text in texts.items():
        for what, stated, line in statements(text):
            where = f"{document}:{line}"
            if what is None:
                failures.append(f"{where}: about {stated:g} KB names neither the page nor the module")
                continue
            seen[what] += 1
            if abs(stated - sizes[what]) > TOLERANCE * sizes[what]:
                failures.append(f"{where}: the {what} is stated as about {stated:g} KB; "
                                f"{names[what]} is {sizes[what]:.1f} KB")
    for what in seen:
        if not seen[what]:
            failures.append(f"no document states the {what}'s size")
    return failures, seen


# Figures that the check must refuse, each beside a page of 240 KB and a module of 110 KB, and
# one set that it must take: a check too loose (a tolerance of a half, a row not read) or too
# strict (the boundary itself refused) fails here.
SIZES = {"page": 240.0, "module": 110.0}
NAMES = {"page": "benzene.html", "module": "benzene.wasm"}
BOTH = "The module is about 110 KB. "
WRONG = {
    "a page a tenth too large": BOTH + "The page is about 264 KB.",
    "a page just past a twentieth too small": BOTH + "The page is about 227.9 KB.",
    "a module a quarter too small": "The page is about 240 KB. The module is about 82 KB.",
    "the table's page row": BOTH + "The page is about 240 KB.\n\n| Page (KB) | 300 |",
    "the page's size given to the module": "The page is about 240 KB. The module is about 240 KB.",
    "a size that names nothing": BOTH + "The page is about 240 KB. It holds about 100 KB.",
    "no module stated": "The page is about 240 KB.",
}
RIGHT = BOTH + "The page (benzene.html) is about 252 KB.\n\n| Page (KB) | 228 |"


def self_test():
    wrong = [what for what, text in WRONG.items()
             if not failures_in({"README.md": text}, SIZES, NAMES)[0]]
    right, _ = failures_in({"README.md": RIGHT}, SIZES, NAMES)
    for what in wrong:
        print("FAIL: the check takes", what)
    for failure in right:
        print("FAIL: the check refuses a figure within a twentieth:", failure)
    if wrong or right:
        return 1
    print(f"the check refuses all {len(WRONG)} wrong figures and takes those within a twentieth")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    top, build = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    files = {"page": build / "benzene.html", "module": build / "benzene.wasm"}
    if not all(f.exists() for f in files.values()):
        print("the page is not built (scripts/web.sh builds it): nothing to hold the figures to")
        return SKIPPED
    sizes = {what: f.stat().st_size / 1000 for what, f in files.items()}
    texts = {document: (top / document).read_text(encoding="utf-8") for document in DOCUMENTS}
    failures, seen = failures_in(texts, sizes, {what: f.name for what, f in files.items()})
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print(f"every size stated is the built file's within {TOLERANCE:.0%}: the page "
          f"{sizes['page']:.1f} KB ({seen['page']} places), the module {sizes['module']:.1f} KB "
          f"({seen['module']} places)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
