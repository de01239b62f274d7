#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the Debian packages that building and testing need. Quick when all is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  # the clang build of the fuzz targets and of the sanitizer suite (clang 14 cannot compile the code)
  clang-19 libclang-rt-19-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libfmt-dev
  libzstd-dev
  zlib1g-dev
  libgmp-dev
  libicu-dev
  libssl-dev
  # HTTP client of the service; loopback HTTP servers of the tests
  libcurl4-openssl-dev libboost-dev
  # fonts: parsing, shaping, the system-font lookup, the fonts that draw every script, and the
  # generator of the small test fonts
  libfreetype-dev libharfbuzz-dev fontconfig libfontconfig-dev
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji python3-fonttools
  # the 2D rasteriser and the PNG codec of the painters
  libcairo2-dev libpng-dev
  # the microphone, through the sound server's simple recording API
  libpulse-dev
  # the document decoder: PDF pages, the image formats, colour profiles, the page PNGs' deflate
  libmupdf-dev libjbig2dec0-dev libopenjp2-7-dev libgumbo-dev libmujs-dev libjpeg-dev libgif-dev libwebp-dev libtiff-dev libstb-dev libdeflate-dev
  liblcms2-dev
  # the Debian data that tools/build-data turns into the default language packs
  bzip2 python3-jieba unicode-data unicode-cldr-core scowl opencc libopencc-data libopencc1.1 rime-data-luna-pinyin
  manpages-zh libreoffice-help-zh-cn debian-reference-zh-cn sunpinyin-data sunpinyin-utils
  libreoffice-l10n-zh-cn debian-faq-zh-cn maint-guide-zh-cn debian-edu-doc-zh-cn gimp-help-zh-cn
  debian-handbook installation-guide-amd64
  # whose Chinese message catalogues and manual pages the Chinese pack counts
  login passwd man-db coreutils bash tar grep sed findutils diffutils make wget xz-utils psmisc procps adduser
  libc-l10n libpam-runtime gettext-base git binutils-common gettext postgresql-15 postgresql-client-15 libpq5
  dpkg apt libapt-pkg6.0 appstream packagekit software-properties-common python-apt-common libgtk2.0-common
  libglib2.0-data gsettings-desktop-schemas libgstreamer1.0-0 libgdk-pixbuf2.0-common at-spi2-common polkitd
  systemd libavahi-common-data shared-mime-info xkb-data xdg-user-dirs gnupg-l10n libgnutls30 libidn2-0
  # Chinese desktop help, only measured on
  gnome-user-docs
  hunspell-mn dasher-data hunspell-bo hunspell-kk tesseract-ocr tesseract-ocr-bod tesseract-ocr-uig
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
