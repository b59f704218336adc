#!/usr/bin/env bash
# Installs KiCad 9 (kicad-cli and KiCad's demo projects) for the tests that export netlists with
# it, from Debian's bookworm-backports suite, which it adds to apt's sources when missing (needs
# root). Without KiCad those tests fall back to the netlists kept in the repository.
set -euo pipefail
if command -v kicad-cli >/dev/null 2>&1 && [ -d /usr/share/kicad/demos/complex_hierarchy ]; then
    exit 0
fi
if ! grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "Adding Debian's bookworm-backports suite to apt's sources (for KiCad 9)"
    cat >/etc/apt/sources.list.d/backports.sources <<'SOURCES'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
fi
echo "Installing: kicad kicad-demos (bookworm-backports)"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends -t bookworm-backports kicad kicad-demos >/dev/null
