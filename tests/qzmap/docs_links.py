#!/usr/bin/env python3
"""Every link of the README and docs/*.md to a file of the repository
leads somewhere: the file exists and, where the link names a heading
(#section), the file has a heading of that anchor, as GitHub makes them
(lower case, punctuation dropped, blanks as hyphens, -1, -2 for repeats).
usage: docs_links.py SOURCE_DIR"""
import re
import sys
from pathlib import Path

LINK = re.compile(r"\[[^\]\n]*\]\(([^)\s]+)\)")
FENCE = re.compile(r"^(```|~~~)")


def prose(path):
    """The lines of a Markdown file outside code blocks."""
    inside = False
    for line in path.read_text(encoding="utf-8").splitlines():
        if FENCE.match(line):
            inside = not inside
        elif not inside:
            yield line


def anchors(path):
    seen = {}
    for line in prose(path):
        heading = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not heading:
            continue
        text = re.sub(r"`|\*\*|\[([^\]]*)\]\([^)]*\)", r"\1", heading.group(1))
        slug = re.sub(r"[^\w\- ]", "", text.lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        yield slug if count == 0 else f"{slug}-{count}"


def broken_links(source):
    pages = [source / "README.md", *sorted((source / "docs").glob("*.md"))]
    for page in pages:
        for number, line in enumerate(prose(page), 1):
            for target in LINK.findall(line):
                if re.match(r"^[a-z]+:", target):
                    continue  # another site, or mail
                file, _, anchor = target.partition("#")
                linked = (page.parent / file).resolve() if file else page
                where = f"{page.relative_to(source)}: ({target})"
                if not linked.exists():
                    yield f"{where}: no file {file}"
                elif anchor and linked.suffix == ".md" and anchor not in set(anchors(linked)):
                    yield f"{where}: {linked.name} has no heading #{anchor}"


def main():
    source = Path(sys.argv[1])
    broken = list(broken_links(source))
    for link in broken:
        print(link)
    if not broken:
        print("every link of README.md and docs/*.md to a file and a heading leads there")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
