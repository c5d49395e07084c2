#!/bin/bash
# Boots a small Linux guest under QEMU with real emulated drives (IDE, AHCI
# SATA, NVMe, an NVMe drive behind a multipath subsystem, virtio and a
# CD-ROM, each with a known identity), runs the statically linked probe in
# it, and checks what the library reported.
#
# usage: run_guest_test.sh PROBE WORK_DIRECTORY
#
# Exits 77 (skipped) when a tool or the kernel package cannot be had.
set -euo pipefail

readonly SKIPPED=77
readonly probe=$1
readonly work=$2
readonly boot_timeout=${KELVORAN_GUEST_TIMEOUT:-240}

skip() {
    echo "SKIPPED: $*"
    exit "$SKIPPED"
}
fail() {
    echo "FAILED: $*"
    exit 1
}

# The drives' identities as QEMU is told them. QEMU keeps 20 characters of
# a serial and 40 of a model; the NVMe model is QEMU's own, the same for
# every NVMe controller, so the serial tells the two NVMe drives apart.
readonly ide_serial=' KV IDE 0001'
readonly ide_model='Kelvoran IDE Disk Model Number Of 32 Ch'
readonly sata_serial='SATA-FULL-WIDTH-0020'
readonly sata_model='Kelvoran Serial ATA Model Number Lon'
readonly nvme_serial='KVNVME0003'
readonly nvme_model='QEMU NVMe Ctrl'
readonly virtio_serial='KVVIRTIO0004'
readonly subsys_serial='KVSUBSYS0006'
readonly cdrom_serial='KVCDROM0005'

# The modules the drives need; their dependencies are found by modinfo.
readonly wanted_modules=(ata_piix ahci sd_mod sr_mod nvme virtio_pci virtio_blk)
# The parts of the kernel package the modules come from.
readonly module_trees=(drivers/ata drivers/scsi drivers/cdrom drivers/nvme drivers/virtio drivers/block crypto lib block)

require_tools() {
    local tool
    for tool in qemu-system-x86_64 busybox cpio modinfo dpkg-deb apt-get apt-cache xz readelf; do
        command -v "$tool" >/dev/null || skip "$tool is not installed (Debian packages: qemu-system-x86 busybox-static cpio kmod xz-utils)"
    done
    # The guest has no C library: only the static busybox runs there.
    if readelf -l "$(command -v busybox)" | grep -q 'program interpreter'; then
        skip "busybox is dynamically linked (install busybox-static)"
    fi
}

# Fetches the kernel that linux-image-amd64 names, once per build tree, and
# keeps only the kernel and the module trees the guest needs.
fetch_kernel() {
    local package
    package=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/ { print $2; exit }')
    [ -n "$package" ] || skip "linux-image-amd64 is not in the package lists (run apt-get update)"
    kernel_dir=$work/kernel/$package
    [ -f "$kernel_dir/ready" ] && return
    rm -rf "$work/kernel"
    mkdir -p "$kernel_dir/deb" "$kernel_dir/root"
    (cd "$kernel_dir/deb" && apt-get download "$package") >"$kernel_dir/download.log" 2>&1 ||
        skip "could not download $package: $(tail -n 1 "$kernel_dir/download.log")"
    local patterns=('./boot/vmlinuz-*') tree
    for tree in "${module_trees[@]}"; do
        patterns+=("./lib/modules/*/kernel/$tree/*")
    done
    dpkg-deb --fsys-tarfile "$kernel_dir"/deb/*.deb | tar -x -C "$kernel_dir/root" --wildcards "${patterns[@]}"
    rm -rf "$kernel_dir/deb"
    extract_vmlinux "$kernel_dir"/root/boot/vmlinuz-* "$kernel_dir/vmlinux" || true
    touch "$kernel_dir/ready"
}

# The uncompressed kernel saves the guest its own decompression, which is
# slow under software emulation. Debian compresses it with xz.
extract_vmlinux() {
    local compressed=$1 out=$2 offset
    for offset in $(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$compressed" | cut -d: -f1); do
        # xz stops at the end of its stream, so tail's broken pipe is no error.
        if xz -dc --single-stream < <(tail -c +"$((offset + 1))" "$compressed" 2>/dev/null) >"$out" 2>/dev/null &&
            [ "$(head -c 4 "$out" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ]; then
            return 0
        fi
    done
    rm -f "$out"
    return 1
}

find_module() {
    local name=$1
    find "$module_root" -name "$name.ko" -o -name "${name//-/_}.ko" -o -name "${name//_/-}.ko" | head -n 1
}

# Appends a module after everything it depends on.
declare -A placed=()
module_order=()
place_module() {
    local name=$1 file dependency
    [ -n "${placed[$name]:-}" ] && return
    placed[$name]=1
    file=$(find_module "$name")
    [ -n "$file" ] || fail "module $name is not in the kernel package"
    for dependency in $(modinfo -F depends "$file" | tr ',' ' '); do
        place_module "$dependency"
    done
    module_order+=("$file")
}

build_initramfs() {
    local rootfs=$work/rootfs file
    rm -rf "$rootfs"
    mkdir -p "$rootfs"/{bin,dev,proc,sys,modules}
    cp "$(command -v busybox)" "$rootfs/bin/busybox"
    cp "$probe" "$rootfs/bin/probe"
    module_root=$(echo "$kernel_dir"/root/lib/modules/*/kernel)
    local module
    for module in "${wanted_modules[@]}"; do
        place_module "$module"
    done
    for file in "${module_order[@]}"; do
        cp "$file" "$rootfs/modules/"
        basename "$file" >>"$rootfs/modules/order"
    done
    cat >"$rootfs/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
for module in $(cat /modules/order); do
    insmod /modules/$module || echo "KV:insmod-failed $module"
done
# Disks are probed asynchronously: wait for every node, at most 120 s, since
# an emulated guest on a busy host probes slowly.
tries=0
until [ -b /dev/sda ] && [ -b /dev/sdb ] && [ -b /dev/nvme0n1 ] && [ -b /dev/nvme1n1 ] && [ -b /dev/vda ] && [ -b /dev/sr0 ]; do
    tries=$((tries + 1))
    [ $tries -gt 1200 ] && { echo "KV:nodes-missing $(ls /sys/block | tr '\n' ' ')"; break; }
    sleep 0.1
done
# What the kernel made of the disks, for the checks and for whoever reads
# the log: native NVMe multipath, each disk's place, and its device node.
echo "KV:multipath $(cat /sys/module/nvme_core/parameters/multipath 2>/dev/null)"
for entry in /sys/block/*; do
    name=${entry##*/}
    node=no
    [ -b /dev/$name ] && node=yes
    echo "KV:block $name $(readlink $entry) hidden=$(cat $entry/hidden 2>/dev/null) node=$node"
done
/bin/probe
poweroff -f
INIT
    chmod +x "$rootfs/init"
    (cd "$rootfs" && find . | cpio -o -H newc --quiet) >"$work/initramfs.cpio"
}

boot_guest() {
    local kernel=$kernel_dir/vmlinux
    [ -f "$kernel" ] || kernel=$(echo "$kernel_dir"/root/boot/vmlinuz-*)
    local disk
    for disk in ide sata nvme subsys virtio; do
        truncate -s 16M "$work/$disk.img"
    done
    console=$work/console.log
    local started=$SECONDS
    timeout --kill-after=10 "$boot_timeout" qemu-system-x86_64 \
        -nographic -nic none -m 512 -no-reboot \
        -kernel "$kernel" -initrd "$work/initramfs.cpio" \
        -append "console=ttyS0 panic=1 quiet loglevel=3" \
        -drive if=none,id=ide,file="$work/ide.img",format=raw \
        -device ide-hd,drive=ide,bus=ide.0,serial="$ide_serial",model="$ide_model" \
        -drive if=none,id=cdrom,media=cdrom \
        -device ide-cd,drive=cdrom,bus=ide.1,serial="$cdrom_serial" \
        -device ahci,id=ahci \
        -drive if=none,id=sata,file="$work/sata.img",format=raw \
        -device ide-hd,drive=sata,bus=ahci.0,serial="$sata_serial",model="$sata_model" \
        -drive if=none,id=nvme,file="$work/nvme.img",format=raw \
        -device nvme,drive=nvme,serial="$nvme_serial" \
        -device nvme-subsys,id=subsys,nqn=nqn.2026-01.org.kelvoran:subsystem \
        -device nvme,id=subsysctrl,serial="$subsys_serial",subsys=subsys \
        -drive if=none,id=subsys,file="$work/subsys.img",format=raw \
        -device nvme-ns,drive=subsys,bus=subsysctrl,nsid=1 \
        -drive if=none,id=virtio,file="$work/virtio.img",format=raw \
        -device virtio-blk-pci,drive=virtio,serial="$virtio_serial" \
        </dev/null >"$console" 2>&1 || echo "qemu ended with status $?"
    echo "guest ran for $((SECONDS - started)) s; console log: $console"
}

# What the record's fields should hold: blanks removed, and a model of 32
# characters or more does not fit its 32-byte field.
expected_field() {
    local text=${1// /}
    if [ ${#text} -lt 32 ]; then
        printf '%s' "$text"
    fi
}
disk_line() {
    printf 'model=[%s] serial=[%s]' "$(expected_field "$1")" "$(expected_field "$2")"
}

# The console carries the firmware's terminal codes and CR line ends, so
# lines are found by their marker wherever it stands.
report() {
    tr -d '\r' <"$console" | grep -o 'KV:.*' || true
}
expect_line() {
    local line=$1
    grep -qxF "$line" <<<"$facts" || fail "expected '$line'"
}

check_report() {
    facts=$(report)
    echo "$facts"
    grep -q '^KV:done$' <<<"$facts" || fail "the probe did not finish; console tail: $(tail -c 2000 "$console")"
    ! grep -q 'KV:insmod-failed\|KV:nodes-missing' <<<"$facts" || fail "the guest's drives did not come up"

    # The subsystem drive must really come as a namespace head with a hidden
    # path disk beside it, or this test shows nothing about such drives.
    expect_line "KV:multipath Y"
    local head
    head=$(sed -n 's|^KV:block \(nvme[0-9]*n[0-9]*\) .*/devices/virtual/nvme-subsystem/.* hidden=0 node=yes$|\1|p' <<<"$facts")
    [ -n "$head" ] || fail "no NVMe namespace head under devices/virtual/nvme-subsystem"
    grep -qx 'KV:block nvme[0-9]*c[0-9]*n[0-9]* .* hidden=1 node=no' <<<"$facts" ||
        fail "no hidden NVMe path disk beside the namespace head $head"

    # nvme0n1, nvme1n1, sda, sdb, vda in name order; the hidden path disk and
    # the CD-ROM (sr0) are not drives.
    expect_line "KV:count 5"
    # The two controllers are probed at the same time, so either may be
    # nvme0: the subsystem drive's number is that of its head's name.
    local plain_line subsys_line
    plain_line=$(disk_line "$nvme_model" "$nvme_serial")
    subsys_line=$(disk_line "$nvme_model" "$subsys_serial")
    case $head in
    nvme0n1) expect_line "KV:disk 0 $subsys_line" && expect_line "KV:disk 1 $plain_line" ;;
    nvme1n1) expect_line "KV:disk 0 $plain_line" && expect_line "KV:disk 1 $subsys_line" ;;
    *) fail "unexpected namespace head $head" ;;
    esac
    # sda and sdb swap between boots, so the two ATA drives may come either way.
    local ide sata
    ide=$(disk_line "$ide_model" "$ide_serial")
    sata=$(disk_line "$sata_model" "$sata_serial")
    if ! { grep -qxF "KV:disk 2 $ide" <<<"$facts" && grep -qxF "KV:disk 3 $sata" <<<"$facts"; } &&
        ! { grep -qxF "KV:disk 2 $sata" <<<"$facts" && grep -qxF "KV:disk 3 $ide" <<<"$facts"; }; then
        fail "drives 2 and 3 are not the IDE ($ide) and SATA ($sata) disks"
    fi
    # The virtio disk opens but has no SMART interface; the number past the
    # last drive opens nothing.
    expect_line "KV:disk 4 model=[-] serial=[-]"
    expect_line "KV:disk 5 model=[-] serial=[-]"
    local number
    for number in 0 1 2 3; do
        expect_line "KV:version $number map=0x01 bytes=24"
    done
    expect_line "KV:version 4 error=50"
    # A disk refuses IDENTIFY PACKET DEVICE, and an NVMe drive has no packet
    # identity: neither may come back as identify data.
    expect_line "KV:packet-identify 0 error=87"
    expect_line "KV:packet-identify 1 error=87"
    expect_line "KV:packet-identify 2 error=1117"
    expect_line "KV:packet-identify 3 error=1117"
    expect_line "KV:version 5 open-error=2"
    ! grep -qF "$cdrom_serial" <<<"$facts" || fail "the CD-ROM was reported as a drive"
    # Without root no drive opens, as on Windows without administrator rights.
    expect_line "KV:unprivileged-count 0"
    echo "guest drives: all checks passed"
}

require_tools
mkdir -p "$work"
fetch_kernel
build_initramfs
boot_guest
check_report
