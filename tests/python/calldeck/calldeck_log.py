"""The RTC log line format: "<local time> [<LEVEL>]: <message>"."""
import re

LINE = re.compile(r"^\d+-\d\d-\d\d \d\d:\d\d:\d\d \[(\w+)\]: (.*)$")


def parse_log(lines):
    """Log lines as [level, message]; a line without the prefix continues the message before."""
    out = []
    for line in lines:
        m = LINE.match(line)
        if m:
            out.append([m.group(1), m.group(2)])
        elif out:
            out[-1][1] += "\n" + line
    return out
