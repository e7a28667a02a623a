#!/usr/bin/env bash
# Starts a persistent wineserver and brings the prefix up to date, detached
# from the caller's streams so that ctest does not wait on Wine's services.
set -eu
mkdir -p "$WINEPREFIX"
# A wineserver of this prefix left from an earlier run, or still exiting
# after one, would make -p fail: end it and wait until it is gone.
wineserver -k </dev/null >/dev/null 2>&1 || true
wineserver -w </dev/null >/dev/null 2>&1
wineserver -p </dev/null >/dev/null 2>&1
wineboot -u </dev/null >/dev/null 2>&1
