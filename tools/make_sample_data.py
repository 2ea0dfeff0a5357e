#!/usr/bin/env python3
"""Writes the bundled sample market into examples/data/ (or the folder given).

Five made-up stocks trade on the fifteen weekdays from 6/3/2017 to 24/3/2017, between 10:00 AM
and 4:00 PM, tens to a couple of hundred trades a day, one sales file per stock and week. Prices
move on a 0.05 grid, so several trades of a day often share the highest or lowest price. The seed
is fixed: running it again gives the same bytes.
"""

import datetime
import os
import random
import sys

STOCKS = {  # code: (opening price, trades a day from, to)
    "AXR": (23.40, 120, 220),
    "BNQ": (4.15, 40, 90),
    "CVL": (58.20, 60, 140),
    "DTM": (1.05, 20, 60),
    "EGW": (112.50, 80, 160),
}
FIRST_DAY = datetime.date(2017, 3, 6)
WEEKS = 3


def clock(seconds_after_ten: int) -> str:
    total = 10 * 3600 + seconds_after_ten
    hour, minute, second = total // 3600, total // 60 % 60, total % 60
    half = "AM" if hour < 12 else "PM"
    hour12 = hour if hour <= 12 else hour - 12
    return f"{hour12:02d}:{minute:02d}:{second:02d} {half}"


def main() -> None:
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "examples", "data")
    random.seed(20170306)
    os.makedirs(root, exist_ok=True)
    with open(os.path.join(root, "code_index.txt"), "w", newline="\n") as index:
        index.write("".join(code + "\n" for code in STOCKS))
    for code, (price, fewest, most) in STOCKS.items():
        folder = os.path.join(root, code)
        os.makedirs(folder, exist_ok=True)
        names = []
        tick = 0.05 if price > 2 else 0.005
        decimals = 2 if tick >= 0.01 else 3
        for week in range(WEEKS):
            monday = FIRST_DAY + datetime.timedelta(weeks=week)
            name = f"sales_{monday:%Y_%m_%d}.csv"
            names.append(name)
            lines = [f"{code} trades for the week starting {monday:%d/%m/%Y}",
                     "Date and start time,Price of share,Volume of shares traded"]
            for weekday in range(5):
                day = monday + datetime.timedelta(days=weekday)
                count = random.randint(fewest, most)
                for start in sorted(random.sample(range(6 * 3600), count)):
                    price = max(tick, price + tick * random.choice([-1, 0, 0, 1]))
                    volume = random.choice([random.randint(1, 50) * 10, random.randint(1, 20) * 100,
                                            random.randint(1, 10) * 1000])
                    lines.append(f"{day:%d/%m/%Y} {clock(start)},{price:.{decimals}f},{volume}")
            with open(os.path.join(folder, name), "w", newline="\n") as sales:
                sales.write("\n".join(lines) + "\n")
        with open(os.path.join(folder, "sales_index.txt"), "w", newline="\n") as sales_index:
            sales_index.write("".join(name + "\n" for name in names))


if __name__ == "__main__":
    main()
