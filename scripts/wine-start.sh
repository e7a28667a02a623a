#!/usr/bin/env bash
# Starts a persistent wineserver and brings the prefix up to date, detached
# from the caller's streams so that ctest does not wait on Wine's services.
set -eu
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wineboot -u </dev/null >/dev/null 2>&1
