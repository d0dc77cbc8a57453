#!/bin/bash
# The Debian package as a user gets it: built by CPack from this build tree,
# then extracted into a temporary root and tried there.
#
#   package_test.sh build BUILD_DIR WORK_DIR VERSION SOURCE_DIR
#       builds WORK_DIR/tarnwick.deb and checks its control fields
#   package_test.sh CHECK WORK_DIR VERSION
#       CHECK: lintian, desktop-entry, metainfo, version, analysis, desktop-program
#   package_test.sh skip REASON CHECK ...
#       reports the check skipped, with its reason (exit status 77)
set -euo pipefail

check=${1:?usage: package_test.sh CHECK ...}
shift

if [ "$check" = skip ]; then
    echo "Skipped ${2:-}: ${1:?}"
    exit 77
fi

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

need() {
    command -v "$1" >/dev/null || fail "$1 is not installed (Debian package $2; make deps installs it)"
}

# A temporary folder that any user may enter, removed at exit.
scratch=
cleanup() {
    if [ -n "$scratch" ]; then
        rm -rf "$scratch"
    fi
}
trap cleanup EXIT
make_scratch() {
    scratch=$(mktemp -d)
    chmod 755 "$scratch"
}

# Extracts the package into $scratch/root.
extract() {
    local deb=$1
    [ -f "$deb" ] || fail "no package at $deb"
    make_scratch
    dpkg-deb -x "$deb" "$scratch/root"
    root=$scratch/root
}

# The programs run with nothing of the caller's environment but PATH, from a
# folder of their own.
run_clean() {
    env -i PATH=/usr/bin:/bin HOME="$scratch" LC_ALL=C.UTF-8 "$@"
}

case $check in
build)
    build_dir=${1:?} work_dir=${2:?} version=${3:?} source_dir=${4:?}
    need cpack cmake
    need dpkg-shlibdeps dpkg-dev
    need file file
    rm -rf "$work_dir"
    mkdir -p "$work_dir"
    cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work_dir/cpack" >"$work_dir/cpack.log" 2>&1 ||
        { cat "$work_dir/cpack.log" >&2; fail "cpack"; }
    arch=$(dpkg --print-architecture)
    deb=$work_dir/cpack/tarnwick_${version}_${arch}.deb
    [ -f "$deb" ] || { ls -l "$work_dir/cpack" >&2; fail "no tarnwick_${version}_${arch}.deb"; }
    ln -sf "$deb" "$work_dir/tarnwick.deb"

    [ "$(dpkg-deb -f "$deb" Package)" = tarnwick ] || fail "package name"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version), not $version"
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "architecture"
    # The dependencies come from the programs' shared libraries.
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
        [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
            fail "Depends lacks $library: $depends"
    done
    echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"
    echo "Depends: $depends"

    # The files a user gets, and nothing else; the documents and every
    # example as they are in the source tree.
    examples=$(cd "$source_dir" && find examples -type f)
    [[ $examples == *examples/one_covariate.txt* ]] || fail "no examples/one_covariate.txt in $source_dir"
    expected=$(
        LC_ALL=C sort <<EOF
./usr/bin/Tarnwick
./usr/bin/tarnwick-cli
./usr/share/applications/org.tarnwick.Tarnwick.desktop
./usr/share/doc/tarnwick/INPUTS.md
./usr/share/doc/tarnwick/METHOD.md
./usr/share/doc/tarnwick/changelog.gz
./usr/share/doc/tarnwick/copyright
$(sed 's|^|./usr/share/doc/tarnwick/|' <<<"$examples")
./usr/share/icons/hicolor/scalable/apps/org.tarnwick.Tarnwick.svg
./usr/share/man/man1/Tarnwick.1.gz
./usr/share/man/man1/tarnwick-cli.1.gz
./usr/share/metainfo/org.tarnwick.Tarnwick.metainfo.xml
EOF
    )
    files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | LC_ALL=C sort)
    [ "$files" = "$expected" ] || { diff <(echo "$expected") <(echo "$files") >&2 || true; fail "the package's files"; }
    for doc in docs/METHOD.md docs/INPUTS.md $examples; do
        dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/doc/tarnwick/${doc#docs/}" | cmp -s - "$source_dir/$doc" ||
            fail "$doc differs from the installed copy"
    done
    # Nothing installed names the source or the build tree.
    extract "$deb"
    for tree in "$source_dir" "$build_dir"; do
        if grep -rlF -- "$(realpath "$tree")/" "$root"; then fail "the files above name $tree"; fi
    done
    ;;

lintian)
    work_dir=${1:?}
    need lintian lintian
    lintian --fail-on error,warning --display-info "$work_dir/tarnwick.deb"
    ;;

desktop-entry)
    work_dir=${1:?}
    need desktop-file-validate desktop-file-utils
    extract "$work_dir/tarnwick.deb"
    entry=$root/usr/share/applications/org.tarnwick.Tarnwick.desktop
    # Hints are allowed (the entry lists two main categories on purpose).
    report=$(desktop-file-validate "$entry") || { echo "$report" >&2; fail "desktop-file-validate"; }
    if grep -v ': hint: ' <<<"$report" | grep .; then fail "desktop-file-validate reports the lines above"; fi
    value() { sed -n "s/^$1=//p" "$entry"; }
    [ "$(value Name)" = Tarnwick ] || fail "Name"
    [ -n "$(value GenericName)" ] || fail "no GenericName"
    [ -n "$(value Comment)" ] || fail "no Comment"
    [ "$(value Categories)" = "Education;Science;MedicalSoftware;" ] || fail "Categories: $(value Categories)"
    [ -x "$root/usr/bin/$(value Exec)" ] || fail "Exec $(value Exec) is not an installed program"
    [ -f "$root/usr/share/icons/hicolor/scalable/apps/$(value Icon).svg" ] || fail "Icon $(value Icon) is not installed"
    ;;

metainfo)
    work_dir=${1:?} version=${2:?}
    need appstreamcli appstream
    extract "$work_dir/tarnwick.deb"
    metainfo=$root/usr/share/metainfo/org.tarnwick.Tarnwick.metainfo.xml
    appstreamcli validate --no-net "$metainfo"
    # The whole tree: the desktop entry the metadata launches and its icon.
    appstreamcli validate-tree --no-net "$root"
    grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"/>" "$metainfo" ||
        fail "no release $version in the metadata"
    grep -q '<screenshot type="default">' "$metainfo" || fail "no screenshot"
    grep -q '<description>' "$metainfo" || fail "no description"
    ;;

version)
    work_dir=${1:?} version=${2:?}
    extract "$work_dir/tarnwick.deb"
    cd "$scratch"
    # No display: the version is printed before the windows start.
    output=$(run_clean "$root/usr/bin/Tarnwick" --version)
    [ "$output" = "Tarnwick $version" ] || fail "Tarnwick --version printed '$output'"
    output=$(run_clean "$root/usr/bin/tarnwick-cli" --version)
    [ "$output" = "tarnwick-cli $version" ] || fail "tarnwick-cli --version printed '$output'"
    ;;

analysis)
    work_dir=${1:?}
    extract "$work_dir/tarnwick.deb"
    cd "$scratch"
    run_clean "$root/usr/bin/tarnwick-cli" "$root/usr/share/doc/tarnwick/examples/one_covariate.txt" >report.txt ||
        fail "tarnwick-cli exited with $?"
    grep -qxF ' Effect size (Z-DCCC) = -1.649 (95% CI on effect size = -2.281  to  -0.854)' report.txt || {
        cat report.txt >&2
        fail "no effect size line of the example in the report"
    }
    ;;

desktop-program)
    work_dir=${1:?}
    extract "$work_dir/tarnwick.deb"
    bin=$root/usr/bin
    home=$scratch/home
    runtime=$scratch/runtime
    data=$home/.local/share/Tarnwick
    mkdir -m 700 "$home" "$runtime"
    # Someone who cannot write beside the installed program: another user
    # when the test runs as root (root may write anywhere), otherwise the
    # same user with the program's folder made read-only.
    if [ "$(id -u)" = 0 ]; then
        chown 65534:65534 "$home" "$runtime"
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    else
        as_user=()
    fi

    # Starts the extracted program offscreen as "$@" (a user-switching
    # prefix or nothing), waits until the file or folder $1 exists (up to a
    # minute), lets the program run three seconds more and checks it was
    # still running: it ends only by the signal sent to it.
    start_until() {
        local path=$1
        shift
        (cd "$scratch" && exec env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" \
            QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$@" "$bin/Tarnwick") >"$scratch/program.log" 2>&1 &
        local pid=$! waited=0
        until [ -e "$path" ]; do
            kill -0 "$pid" 2>/dev/null || break
            [ $waited -lt 600 ] || break
            sleep 0.1
            waited=$((waited + 1))
        done
        sleep 3
        kill -TERM "$pid" 2>/dev/null || true
        local status=0
        wait "$pid" || status=$?
        [ "$status" = 143 ] || { cat "$scratch/program.log" >&2; fail "the program ended by itself with status $status"; }
        [ -e "$path" ] || { cat "$scratch/program.log" >&2; fail "no $path after the start"; }
    }
    only_tarnwick_entries() {
        local entries
        entries=$(cd "$home" && find . -path '*Tarnwick*' | LC_ALL=C sort | tr '\n' ' ')
        [ "$entries" = "$1" ] || fail "in the home folder: '$entries', not '$1'"
    }
    beside_program() {
        local entries
        entries=$(ls -A "$bin" | tr '\n' ' ')
        [ "$entries" = "$1" ] || fail "beside the program: '$entries', not '$1'"
    }

    # 1. The program cannot write beside itself: its saved-inputs folder is
    #    made in the user's data folder at the start; the file itself is
    #    written only when an analysis runs.
    [ ${#as_user[@]} -gt 0 ] || chmod 555 "$bin"
    start_until "$data" "${as_user[@]}"
    [ -d "$data" ] || fail "$data is not a folder"
    only_tarnwick_entries "./.local/share/Tarnwick "
    beside_program "Tarnwick tarnwick-cli "

    # 2. It reads its inputs from there: a damaged file is set aside at the
    #    next start.
    echo "not a number" >"$data/Tarnwick.txt"
    [ ${#as_user[@]} -eq 0 ] || chown 65534:65534 "$data/Tarnwick.txt"
    start_until "$data/Tarnwick.txt.damaged" "${as_user[@]}"
    only_tarnwick_entries "./.local/share/Tarnwick ./.local/share/Tarnwick/Tarnwick.txt.damaged "
    beside_program "Tarnwick tarnwick-cli "

    # 3. A program that can write beside itself keeps its inputs there and
    #    makes nothing in the user's data folder.
    [ ${#as_user[@]} -gt 0 ] || chmod 755 "$bin"
    rm -rf "$home/.local"
    chown "$(id -u):$(id -g)" "$home" "$runtime"
    echo "not a number" >"$bin/Tarnwick.txt"
    start_until "$bin/Tarnwick.txt.damaged"
    only_tarnwick_entries ""
    beside_program "Tarnwick Tarnwick.txt.damaged tarnwick-cli "
    ;;

*)
    fail "unknown check $check"
    ;;
esac
