"""check_rule_series.py RULES RULE_TEST METRICS

Holds the Prometheus rules and their promtool tests to the series the tool
writes. METRICS is the tool's Prometheus output; each kelvoran_ series of
RULE_TEST must carry exactly the labels the tool gives that metric, beside
the instance and job labels a scrape adds, and each kelvoran_ metric that
RULES or RULE_TEST names must be one the tool writes. Exits 1 with each
difference on standard error.
"""
import re
import sys

SERIES = re.compile(r"^([a-zA-Z_:][a-zA-Z0-9_:]*)(?:\{(.*)\})?\s")
LABEL = re.compile(r'([a-zA-Z_][a-zA-Z0-9_]*)="(?:[^"\\]|\\.)*"')
METRIC_NAME = re.compile(r"\bkelvoran_[a-z_]+\b")
SCRAPE_LABELS = {"instance", "job"}


def labels_of(text):
    return {match.group(1) for match in LABEL.finditer(text or "")}


def tool_metrics(path):
    metrics = {}
    with open(path, encoding="utf-8") as output:
        for line in output:
            match = SERIES.match(line)
            if match and not line.startswith("#"):
                metrics[match.group(1)] = labels_of(match.group(2))
    return metrics


def main(arguments):
    if len(arguments) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    rules_path, test_path, metrics_path = arguments
    written = tool_metrics(metrics_path)
    problems = []
    with open(test_path, encoding="utf-8") as test:
        test_text = test.read()
    for series in re.findall(r"series:\s*'([^']*)'", test_text):
        match = SERIES.match(series + " ")
        name, labels = match.group(1), labels_of(match.group(2))
        if name.startswith("kelvoran_") and name in written and labels - SCRAPE_LABELS != written[name]:
            problems.append(f"{name} in {test_path} has the labels {sorted(labels - SCRAPE_LABELS)}, "
                            f"the tool writes {sorted(written[name])}")
    with open(rules_path, encoding="utf-8") as rules:
        named = set(METRIC_NAME.findall(rules.read())) | set(METRIC_NAME.findall(test_text))
    problems += [f"{name} is named but the tool writes no such metric" for name in sorted(named - set(written))]
    for problem in problems:
        print(f"check_rule_series: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
