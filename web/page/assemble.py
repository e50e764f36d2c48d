#!/usr/bin/env python3
"""Makes the one self-contained page: the scripts inlined, one after the other, in the order
given (the loader, the page's features, Emscripten's script last), the WebAssembly inlined as
base64, and a Content-Security-Policy that allows exactly that script (by its hash), that style,
and WebAssembly, and no request but to its own origin, where it makes none.

    assemble.py PAGE_TEMPLATE PROGRAM_WASM OUTPUT_HTML SCRIPT_JS...
"""
import base64
import hashlib
import re
import sys


def source_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"


def main(template_path, wasm_path, output_path, script_paths):
    with open(template_path, encoding="utf-8") as f:
        page = f.read()
    scripts = []
    for path in script_paths:
        with open(path, encoding="utf-8") as f:
            scripts.append(f.read())
    with open(wasm_path, "rb") as f:
        wasm = base64.b64encode(f.read()).decode("ascii")
    script = "\n".join(scripts)
    if "</script" in script.lower():
        sys.exit("assemble.py: the script holds </script and cannot be inlined")
    style = re.search(r"<style>(.*?)</style>", page, re.S).group(1)
    policy = "; ".join([
        "default-src 'none'",
        "script-src " + source_hash(script) + " 'wasm-unsafe-eval'",
        "style-src " + source_hash(style),
        # The one script that may run makes no request; same-origin ones are allowed because
        # the tools that audit a page for search engines read the host's robots.txt through the
        # page's own context, which a policy of 'none' refuses.
        "connect-src 'self'",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    # Replaced one after the other, each once: the inlined texts are never searched again.
    page = page.replace("{{POLICY}}", policy, 1)
    head, _, tail = page.partition("{{WASM}}")
    page = head + wasm + tail
    head, _, tail = page.partition("{{SCRIPT}}")
    page = head + script + tail
    with open(output_path, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:])
