"""Writes market folders for the end-to-end tests, in the formats of docs/file_formats.md: the code
index, each code's sales index and its sales files (two header lines, then one trade a line).

Every test that needs a market of its own writes it through these functions, so a change to the
formats, or a test that needs an odd file, changes one place. Text is written as given, with no
line end translation; `write_file` takes bytes too, for files that must hold exact bytes.
"""

import os

HEADER = ["Date,Price,Volume", "header"]


def write_file(folder: str, name: str, content) -> None:
    """The file `name` under `folder`, holding `content` (str or bytes) exactly; the folders on its
    way are made."""
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as handle:
        handle.write(content if isinstance(content, bytes) else content.encode())


def lines_text(lines: list) -> str:
    """One line each, each ended by a line feed."""
    return "".join(line + "\n" for line in lines)


def write_stock(folder: str, code: str, files: dict, listed: list = None,
                header: list = HEADER) -> None:
    """`code`'s sales index and sales files: `files` maps a file name to the trade lines that
    follow its header; the index lists `listed` (names of missing or odd files among them), or
    else the names of `files` in their order."""
    write_file(folder, os.path.join(code, "sales_index.txt"),
               lines_text(list(files) if listed is None else listed))
    for name, lines in files.items():
        write_file(folder, os.path.join(code, name), lines_text(header + lines))


def write_market(folder: str, stocks: dict, codes: list = None) -> None:
    """A market of `stocks`, each code's `files` as write_stock takes them; the code index lists
    `codes` (repeats and codes without a folder among them), or else the codes of `stocks`."""
    write_file(folder, "code_index.txt", lines_text(list(stocks) if codes is None else codes))
    for code, files in stocks.items():
        write_stock(folder, code, files)


def trading_day(trades: int, price=lambda i: 20 + i % 7, date: str = "05/03/2017") -> list:
    """The lines of `trades` trades on `date` spread from 9:30 AM to 4:00 PM; price(i) gives the
    whole part of trade i's price."""
    lines = []
    for i in range(trades):
        second = 9 * 3600 + 1800 + i * 23400 // trades
        hour = second // 3600
        lines.append("%s %d:%02d:%02d %s,%d.%03d,%d" % (
            date, hour - 12 if hour > 12 else hour, second // 60 % 60, second % 60,
            "AM" if hour < 12 else "PM", price(i), i % 1000, 1 + i % 4999))
    return lines


def write_busy_market(folder: str, trades: int) -> None:
    """One stock, BUSY, with `trades` trades on 5/3/2017 in one sales file, day.csv: with many
    trades its report is megabytes long."""
    write_market(folder, {"BUSY": {"day.csv": trading_day(trades)}})
