#!/usr/bin/env bash
# Runs a command that needs an X display: directly when one is set (tools/test.sh already runs the
# window tests inside xvfb-run), otherwise inside a virtual X server of its own.
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
exec xvfb-run -a "$@"
