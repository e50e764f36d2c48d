#!/usr/bin/env python3
"""The sizes that the documents state, held to the built files.

Every "about N KB" in the README and the documents for users and maintainers names the page
(build-web/benzene.html) or its WebAssembly module (benzene.wasm), whichever the sentence names
last before it; the README's performance table gives the page in its "Page (KB)" row. Each must
lie within 5 % of the file's size (KB here is 1000 bytes): a figure is rounded, and kept until the
file moves by more than a twentieth. bench/README.md's dated tables are history, and not read.

    figures_test.py TOP WEB_BUILD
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


def main():
    top, build = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    files = {"page": build / "benzene.html", "module": build / "benzene.wasm"}
    if not all(f.exists() for f in files.values()):
        print("the page is not built (scripts/web.sh builds it): nothing to hold the figures to")
        return SKIPPED
    sizes = {what: f.stat().st_size / 1000 for what, f in files.items()}
    failures = []
    seen = {"page": 0, "module": 0}
    for document in DOCUMENTS:
        for what, stated, line in statements((top / document).read_text(encoding="utf-8")):
            where = f"{document}:{line}"
            if what is None:
                failures.append(f"{where}: about {stated:g} KB names neither the page nor the module")
                continue
            seen[what] += 1
            if abs(stated - sizes[what]) > TOLERANCE * sizes[what]:
                failures.append(f"{where}: the {what} is stated as about {stated:g} KB; "
                                f"{files[what].name} is {sizes[what]:.1f} KB")
    for what in seen:
        if not seen[what]:
            failures.append(f"no document states the {what}'s size")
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
