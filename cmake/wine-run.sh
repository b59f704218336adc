#!/bin/sh
# Runs a Windows program under Wine for CTest: its output goes through a file and is printed
# when the program has ended. Wine's helpers that the program starts (the Wine server, its
# services, the console host of a child program) inherit the output and stay alive after it;
# writing straight into CTest's pipe, they would keep it open and CTest would wait for them.
out=$(mktemp)
wine "$@" >"$out" 2>&1
status=$?
cat "$out"
rm -f "$out"
exit "$status"
