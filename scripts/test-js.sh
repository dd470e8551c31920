#!/usr/bin/env bash
# Runs the page API and page-script tests in jsdom under Node's test runner. Installs the locked Node
# packages into tests/js/node_modules when they are missing.
set -euo pipefail
cd "$(dirname "$0")/../tests/js"
if [[ ! -d node_modules/jsdom ]]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
exec node --test --test-reporter=spec
