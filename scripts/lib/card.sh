# The folder that the install target makes: copied to the SD card as it
# is, it is the whole installation. Sourced after common.sh.

# check_card BUILD_DIR CARD_DIR [no-font]
# Installs BUILD_DIR into CARD_DIR and checks what the card gets. With
# no-font the build was configured without a font on the machine: the
# card gets the note instead, and the install says so.
check_card() {
    local build=$1 card=$2 mode=${3:-} out f
    rm -rf "$card"
    out=$(cmake --install "$build" --prefix "$card") || { echo "$out" >&2; return 1; }
    local want=(tavro.gpe tavro.conf Vera.ttf Vera-COPYRIGHT.txt) unwanted=(Vera.ttf.txt)
    if [ "$mode" = no-font ]; then
        want=(tavro.gpe tavro.conf Vera.ttf.txt)
        unwanted=(Vera.ttf Vera-COPYRIGHT.txt)
        grep -q "No Vera.ttf with its licence on this machine" <<<"$out" ||
            { echo "the install did not say that the font is missing" >&2; return 1; }
    fi
    for f in "${want[@]}"; do
        [ -s "$card/$f" ] || { echo "install left no $f in $card" >&2; return 1; }
    done
    for f in "${unwanted[@]}"; do
        [ ! -e "$card/$f" ] || { echo "install left $f in $card" >&2; return 1; }
    done
    [ -x "$card/tavro.gpe" ] || { echo "$card/tavro.gpe is not executable" >&2; return 1; }
    if [ "$mode" != no-font ]; then
        cmp -s "$card/Vera.ttf" "$VERA_TTF" || { echo "$card/Vera.ttf is not Bitstream Vera" >&2; return 1; }
        grep -q "Bitstream" "$card/Vera-COPYRIGHT.txt" || { echo "$card/Vera-COPYRIGHT.txt holds no licence" >&2; return 1; }
    fi
    echo "card folder: $(cd "$card" && echo *)"
}
