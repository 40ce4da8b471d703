# tavro-check's web page under test (tests/web), as scripts/test and
# scripts/release run it: each test file in Debian's chromium and in its
# firefox-esr, driven by puppeteer-core from the lock file (no browser
# download). Sourced after common.sh.

WEB_TEST_BROWSERS=(chromium firefox)
# The browsers, a font for the pages, unzip for the card's zip, and
# what the zip's FAT card is made and mounted with.
WEB_TEST_PACKAGES=(chromium firefox-esr fonts-dejavu-core unzip "${FAT_CARD_PACKAGES[@]}")

# web_test_setup TREE : the packages, and TREE's node_modules from its
# lock file unless they are newer.
web_test_setup() {
    local tree=$1
    ensure_packages "${WEB_TEST_PACKAGES[@]}"
    # Node and npm from Debian only where the machine has none: a Node.js
    # of another origin bundles its own npm, which Debian's npm package
    # conflicts with.
    command -v node >/dev/null && command -v npm >/dev/null || ensure_packages nodejs npm
    [ "$tree/package-lock.json" -ot "$tree/node_modules/.package-lock.json" ] ||
        (cd "$tree" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
}

# web_tests FILE... : the test files in each browser in turn
# (TAVRO_BROWSER), with the caller's environment for the rest
# (TAVRO_WEB_PAGE, TAVRO_CHECK, ...). Both browsers run; it fails when
# either failed.
web_tests() {
    local browser failed=()
    for browser in "${WEB_TEST_BROWSERS[@]}"; do
        echo "== web page in $browser"
        TAVRO_BROWSER=$browser node --test --test-concurrency=1 "$@" || failed+=("$browser")
    done
    [ ${#failed[@]} -eq 0 ] || { echo "the web page's tests failed in ${failed[*]}" >&2; return 1; }
}
