#!/usr/bin/env python3
"""Checks an OFX statement before importing it.

A statement with errors is refused: each finding is printed as
FILE:LINE: MESSAGE (HINT) and the exit status is 1. Otherwise the
transactions that would be imported are listed, one a line, and the exit
status is 0. Warnings and notes are printed but do not refuse the file.

    python3 examples/import_statement.py [--validate] STATEMENT.ofx
"""

import argparse
import sys

import ofx_analyzer


def describe(place, message, hint=""):
    """One line of a problem, as compilers and linters write them."""
    return f"{place}: {message}" + (f" ({hint})" if hint else "")


def main(argv=None):
    parser = argparse.ArgumentParser(description="Check an OFX statement, then list what would be imported.")
    parser.add_argument("statement", help="the OFX file")
    parser.add_argument("--validate", action="store_true", help="also check it against the OFX standard")
    arguments = parser.parse_args(argv)

    result = ofx_analyzer.analyze(arguments.statement, validate=arguments.validate)
    name = arguments.statement
    if result.error:
        print(describe(name, result.error), file=sys.stderr)
        return 2
    for error in result.parser_errors:
        print(describe(f"{name}:{error.line or 0}", error.message, error.other_info), file=sys.stderr)
    for finding in result.findings:
        print(describe(f"{name}:{finding.line or 0}", finding.message, finding.hint), file=sys.stderr)
    if not result.ok:
        print(f"{name}: refused, nothing imported", file=sys.stderr)
        return 1

    for transaction in result.transactions:
        account = result.statements[transaction.statement].account.account_id \
            if transaction.statement is not None else ""
        posted = transaction.posted.date().isoformat() if transaction.posted else transaction.posted_text
        label = transaction.name or transaction.memo or transaction.unique_id
        print(f"{posted}  {account:<12}  {transaction.type:<10}  {transaction.amount!s:>12}  "
              f"{transaction.fitid:<10}  {label}")
    print(f"{name}: {len(result.transactions)} transactions would be imported")
    return 0


if __name__ == "__main__":
    sys.exit(main())
