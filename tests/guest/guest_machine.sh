# shellcheck shell=bash
# The test guest, sourced by the scripts that boot it: a small Linux guest
# under QEMU with real emulated drives of every kind Linux names (MMC, NVMe
# with and without a multipath subsystem, virtio-blk, IDE, SATA, SCSI disks
# on three controllers, USB storage, a CD-ROM), each with a known identity,
# and enough SCSI disks that the kernel's names run past sdz; and, once a
# payload brings them in (adapter_round), a wired and a wireless adapter.
#
# The sourcing script sets `work` (a folder of its own), calls
# require_tools, fetch_kernel, build_initramfs PAYLOAD [FILE...] and
# boot_guest, and reads "KV:" lines from $console. PAYLOAD is a shell
# script the guest runs once its drives are up; the FILEs go to /bin.

readonly SKIPPED=77
readonly boot_timeout=${KELVORAN_GUEST_TIMEOUT:-300}

skip() {
    echo "SKIPPED: $*"
    exit "$SKIPPED"
}
fail() {
    echo "FAILED: $*"
    exit 1
}

# The drives' identities as QEMU is told them. QEMU keeps 20 characters of
# an ATA serial and 40 of its model, 8 of a SCSI vendor, 16 of a product
# and 36 of a SCSI serial; the NVMe model is QEMU's own, the same for every
# NVMe controller, so the serial tells the two NVMe drives apart.
readonly ide_serial=' KV IDE 0001'
readonly ide_model='Kelvoran IDE Disk Model Number Of 32 Ch'
readonly sata_serial='SATA-FULL-WIDTH-0020'
readonly sata_model='Kelvoran Serial ATA Model Number Lon'
readonly nvme_serial='KVNVME0003'
readonly nvme_model='QEMU NVMe Ctrl'
readonly virtio_serial='KV VIRTIO 0004'
readonly subsys_serial='KVSUBSYS0006'
readonly cdrom_serial='KVCDROM0005'
readonly raid_vendor='KVRAID'
readonly raid_product='LOGICAL VOLUME 0'
# 31 characters: the whole serial field, where an ATA drive's serial words
# hold 20.
readonly raid_serial='KVMEGA0007-A-SERIAL-OF-31-CHARS'
readonly lsi_vendor='KV LSI'
readonly lsi_product='PARALLEL DISK'
readonly lsi_serial='KVLSI 0008'
readonly usb_serial='KVUSB0009'
# QEMU's own INQUIRY texts for the disk inside a USB stick.
readonly usb_vendor='QEMU'
readonly usb_product='QEMU HARDDISK'
readonly vscsi_vendor='ACME'
readonly vscsi_product='RAID VOLUME 1'
readonly vscsi_serial=' SC 0001'
readonly bare_vendor='KVBARE'
readonly bare_product='NO SERIAL DISK'
readonly filler_vendor='KVFILL'
readonly filler_product='FILLER DISK'
# Fillers on the virtio-scsi controller after its two disks: enough SCSI
# disks in all (30) that the names run to sdag.
readonly filler_count=26
# The first filler's serial leaves 32 characters once its blanks go: one
# more than the serial field holds.
readonly long_serial=' KVFILL01-SERIAL-OF-32-CHARACTERS'
# QEMU's SD card: a fixed CID product name and serial number.
readonly sd_name='QEMU!'
readonly sd_serial='DEADBEEF'

filler_serial() {
    if [ "$1" -eq 1 ]; then
        printf '%s' "$long_serial"
    else
        printf 'KVFILL%02d' "$1"
    fi
}

# The kinds of drive, in the order the guest loads their drivers. The
# kernel names drives in the order their drivers find them, so the guest
# loads a kind at a time and waits for its disks. With every kind there,
# the drives get these names:
#   mmcblk0 SD card; nvme0n1, nvme1n1 (either order: the two controllers
#   are probed at once); vda without a serial, vdb with one; sda IDE, sr0
#   CD-ROM; sdb SATA; sdc megasas; sdd lsi53c895a; sde USB; sdf virtio-scsi,
#   sdg virtio-scsi without a serial, sdh to sdag the fillers. The SCSI
#   disk driver probes the disks of one controller at the same time, so
#   the 28 disks of virtio-scsi take their names in target order on most
#   boots but not all: which disk has which of those names is read from
#   the disk's SCSI address (host:channel:target:lun).
# A kind whose modules the kernel package lacks is left out, and the names
# after it move up; the SCSI disk driver itself is no kind of its own and
# cannot be left out.
readonly kinds=(mmc nvme virtio_blk scsi_disk ide sata raid lsi usb virtio_scsi)
declare -A kind_modules=([mmc]="sdhci_pci mmc_block" [nvme]=nvme [virtio_blk]="virtio_pci virtio_blk"
    [scsi_disk]="sd_mod sr_mod" [ide]=ata_piix [sata]=ahci [raid]=megaraid_sas [lsi]=sym53c8xx
    [usb]="xhci_pci usb_storage" [virtio_scsi]="virtio_pci virtio_scsi")
# How many SCSI disks (sd*) each kind adds, and its other disks.
declare -A kind_scsi_disks=([ide]=1 [sata]=1 [raid]=1 [lsi]=1 [usb]=1 [virtio_scsi]=$((2 + filler_count)))
declare -A kind_other_disks=([mmc]=mmcblk0 [nvme]="nvme0n1 nvme1n1" [virtio_blk]="vda vdb" [ide]=sr0)
# Filled by build_initramfs: the kinds the guest has, and each kind's SCSI
# disk names.
present_kinds=()
declare -A scsi_names=()

# The kernel's name of SCSI disk `index` (0 is sda, 25 sdz, 26 sdaa).
scsi_disk_name() {
    local n=$(($1 + 1)) letters="" alphabet=abcdefghijklmnopqrstuvwxyz
    while [ "$n" -gt 0 ]; do
        n=$((n - 1))
        letters=${alphabet:n%26:1}$letters
        n=$((n / 26))
    done
    printf 'sd%s' "$letters"
}

has_kind() {
    [[ " ${present_kinds[*]} " == *" $1 "* ]]
}
has_adapter_kind() {
    [[ " ${present_adapter_kinds[*]} " == *" $1 "* ]]
}

# The kinds of adapter, loaded after the drive rounds in this order, and
# the interfaces each one brings: a virtio-net NIC, which is Ethernet (it
# comes up in a third of the time an e1000 takes), and one simulated radio
# of mac80211_hwsim, whose interface cfg80211 makes wireless, with the
# driver's monitor interface, hwsim0.
readonly adapter_kinds=(wired wireless)
kind_modules+=([wired]="virtio_pci virtio_net" [wireless]=mac80211_hwsim)
declare -A kind_links=([wired]=eth0 [wireless]="wlan0 hwsim0")
# The NIC's hardware address, as QEMU is told it.
readonly wired_address=52:54:00:4b:56:01
# Filled by build_initramfs: the kinds of adapter the guest has.
present_adapter_kinds=()

# USB storage otherwise waits a second before it scans a new device; the
# lsi53c895a driver lets the bus settle for seconds after its reset.
declare -A module_parameters=([usb_storage]="delay_use=0" [sym53c8xx]="settle=0" [mac80211_hwsim]="radios=1")
# The parts of the kernel package the modules come from: whole trees, and
# single modules of trees that hold many others.
readonly module_trees=(drivers/ata drivers/scsi drivers/cdrom drivers/nvme drivers/virtio drivers/block drivers/mmc
    drivers/usb/common drivers/usb/core drivers/usb/host drivers/usb/storage crypto lib block
    net/wireless net/mac80211 net/rfkill)
readonly module_files=(drivers/net/virtio_net.ko drivers/net/net_failover.ko net/core/failover.ko
    'drivers/net/wireless/*mac80211_hwsim.ko')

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
    # The modules kept are part of what is ready.
    local trees="${module_trees[*]} ${module_files[*]}"
    [ -f "$kernel_dir/ready" ] && [ "$(cat "$kernel_dir/ready")" = "$trees" ] && return
    rm -rf "$work/kernel"
    mkdir -p "$kernel_dir/deb" "$kernel_dir/root"
    (cd "$kernel_dir/deb" && apt-get download "$package") >"$kernel_dir/download.log" 2>&1 ||
        skip "could not download $package: $(tail -n 1 "$kernel_dir/download.log")"
    local patterns=('./boot/vmlinuz-*') tree file
    for tree in "${module_trees[@]}"; do
        patterns+=("./lib/modules/*/kernel/$tree/*")
    done
    for file in "${module_files[@]}"; do
        patterns+=("./lib/modules/*/kernel/$file")
    done
    # A module tree or file the package lacks is no error here: the kinds
    # that need it are left out later, saying so.
    dpkg-deb --fsys-tarfile "$kernel_dir"/deb/*.deb |
        tar -x -C "$kernel_dir/root" --wildcards "${patterns[@]}" 2>"$kernel_dir/extract.log" ||
        ! grep -qv '^tar: \./lib/modules/.*: Not found in archive$\|^tar: Exiting with failure status' "$kernel_dir/extract.log" ||
        fail "could not unpack $package: $(cat "$kernel_dir/extract.log")"
    rm -rf "$kernel_dir/deb"
    extract_vmlinux "$kernel_dir"/root/boot/vmlinuz-* "$kernel_dir/vmlinux" || true
    printf '%s' "$trees" >"$kernel_dir/ready"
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

# Names a module that the package lacks among these and their
# dependencies; nothing when it has them all.
missing_module() {
    local name file dependency
    for name in "$@"; do
        file=$(find_module "$name")
        [ -n "$file" ] || { printf '%s' "$name"; return; }
        for dependency in $(modinfo -F depends "$file" | tr ',' ' '); do
            missing_module "$dependency"
        done
    done
}

# Appends a module, after everything it depends on, to the current stage's
# list of module files.
declare -A placed=()
stage_modules=()
place_module() {
    local name=$1 file dependency
    [ -n "${placed[$name]:-}" ] && return
    placed[$name]=1
    file=$(find_module "$name")
    for dependency in $(modinfo -F depends "$file" | tr ',' ' '); do
        place_module "$dependency"
    done
    cp "$file" "$rootfs/modules/"
    local module=${file##*/} key
    key=${module%.ko}
    key=${key//-/_}
    stage_modules+=("$module${module_parameters[$key]:+:${module_parameters[$key]}}")
}

# Makes the current stage's list the modules of one kind, each after what it
# depends on.
stage_kind_modules() {
    local module
    stage_modules=()
    for module in ${kind_modules[$1]}; do
        place_module "$module"
    done
}

# The stages as the guest reads them, one a kind and a line:
# "file.ko[:parameters]...|disks". Each kind's SCSI disks take the next
# names.
write_stages() {
    local kind missing disks count=0 i
    : >"$rootfs/modules/stages"
    for kind in "${kinds[@]}"; do
        missing=$(missing_module ${kind_modules[$kind]})
        if [ -n "$missing" ]; then
            [ "$kind" != scsi_disk ] || skip "module $missing is not in the kernel package: no SCSI disk can be made"
            echo "SKIPPED KIND $kind: module $missing is not in the kernel package, so these drives are left out"
            continue
        fi
        present_kinds+=("$kind")
        stage_kind_modules "$kind"
        scsi_names[$kind]=""
        for ((i = 0; i < ${kind_scsi_disks[$kind]:-0}; ++i)); do
            scsi_names[$kind]+="${scsi_names[$kind]:+ }$(scsi_disk_name $count)"
            count=$((count + 1))
        done
        disks="${scsi_names[$kind]} ${kind_other_disks[$kind]:-}"
        printf '%s|%s\n' "${stage_modules[*]}" "$disks" >>"$rootfs/modules/stages"
    done
}

# The adapter kinds as the payload's adapter round reads them, one a kind
# and a line: "kind|file.ko[:parameters]...|interfaces". A module that
# came with a drive kind is already loaded and is not listed again.
write_adapter_stages() {
    local kind missing
    : >"$rootfs/modules/adapters"
    for kind in "${adapter_kinds[@]}"; do
        missing=$(missing_module ${kind_modules[$kind]})
        if [ -n "$missing" ]; then
            echo "SKIPPED KIND $kind: module $missing is not in the kernel package, so this adapter is left out"
            continue
        fi
        present_adapter_kinds+=("$kind")
        stage_kind_modules "$kind"
        printf '%s|%s|%s\n' "$kind" "${stage_modules[*]}" "${kind_links[$kind]}" >>"$rootfs/modules/adapters"
    done
}

# The payload's lines that load each kind of adapter, wait for its
# interface, and list every interface with its index and hardware address
# as the kernel gives them; nothing is brought up. A kind whose module does
# not load says so and the others still come.
adapter_round() {
    cat <<'ADAPTERS'
echo "KV:adapter-round $(cut -d' ' -f1 /proc/uptime) s"
while IFS='|' read -r kind modules links; do
    loaded=yes
    for module in $modules; do
        insmod /modules/${module%%:*} $(echo ${module#*.ko} | tr ':' ' ') ||
            { echo "KV:adapter-insmod-failed $kind $module"; loaded=no; break; }
    done
    [ $loaded = yes ] || continue
    for link in $links; do
        tries=0
        until [ -e /sys/class/net/$link ]; do
            tries=$((tries + 1))
            [ $tries -gt 200 ] && { echo "KV:links-missing $kind $link: $(ls /sys/class/net | tr '\n' ' ')"; break; }
            sleep 0.05
        done
    done
    echo "KV:adapter-up $kind $(cut -d' ' -f1 /proc/uptime) s"
done </modules/adapters
for entry in /sys/class/net/*; do
    echo "KV:link $(cat $entry/ifindex) ${entry##*/} $(cat $entry/address)"
done
ADAPTERS
}

# A dynamically linked program finds its libraries at the paths ldd
# resolves on this machine.
copy_libraries() {
    local program library
    for program in "$@"; do
        readelf -l "$program" | grep -q 'program interpreter' || continue
        for library in $(ldd "$program" | grep -o '/[^ ]*'); do
            cp --parents -L "$library" "$rootfs/"
        done
    done
}

build_initramfs() {
    local payload=$1
    shift
    rootfs=$work/rootfs
    rm -rf "$rootfs"
    mkdir -p "$rootfs"/{bin,dev,proc,sys,tmp,modules}
    cp "$(command -v busybox)" "$rootfs/bin/busybox"
    cp "$@" "$rootfs/bin/"
    copy_libraries "$@"
    cp "$payload" "$rootfs/bin/payload"
    module_root=$(echo "$kernel_dir"/root/lib/modules/*/kernel)
    write_stages
    write_adapter_stages
    cat >"$rootfs/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
# Each stage's disks are probed asynchronously: wait for their nodes, at
# most 30 s a stage, since an emulated guest on a busy host probes slowly.
wait_for_disks() {
    tries=0
    for disk in "$@"; do
        until [ -b /dev/$disk ]; do
            tries=$((tries + 1))
            [ $tries -gt 600 ] && { echo "KV:nodes-missing $disk: $(ls /sys/block | tr '\n' ' ')"; return; }
            sleep 0.05
        done
    done
}
while IFS='|' read -r modules disks; do
    for module in $modules; do
        insmod /modules/${module%%:*} $(echo ${module#*.ko} | tr ':' ' ') || echo "KV:insmod-failed $module"
    done
    wait_for_disks $disks
    echo "KV:stage-up $(cut -d' ' -f1 /proc/uptime) s: $disks"
done </modules/stages
# What the kernel made of the disks, for the checks and for whoever reads
# the log: native NVMe multipath, each disk's place, and its device node.
echo "KV:multipath $(cat /sys/module/nvme_core/parameters/multipath 2>/dev/null)"
for entry in /sys/block/*; do
    name=${entry##*/}
    node=no
    [ -b /dev/$name ] && node=yes
    echo "KV:block $name $(readlink $entry) hidden=$(cat $entry/hidden 2>/dev/null) node=$node"
done
sh /bin/payload
poweroff -f
INIT
    chmod +x "$rootfs/init"
    (cd "$rootfs" && find . | cpio -o -H newc --quiet) >"$work/initramfs.cpio"
}

# The SCSI target of a virtio-scsi disk from its /sys/block link, nothing
# for any other disk; the same function on both sides of the console.
readonly virtio_scsi_target='virtio_scsi_target() {
    case $1 in */virtio*/host*/target*) ;; *) return ;; esac
    local address=${1%/block/*}
    address=${address##*/}
    address=${address#*:*:}
    echo "${address%:*}"
}'
eval "$virtio_scsi_target"
# Whether a virtio-scsi disk stays when the fillers are unplugged: its own
# two disks, the first filler (whose serial does not fit) and whichever
# disks are named sdz and sdaa, so the names still run past sdz.
readonly kept_names="sdz sdaa"
stays_plugged() {
    local name=$1 target=$2
    [ "$target" -lt 3 ] || [[ " $kept_names " == *" $name "* ]]
}

# The payload's lines that unplug the other fillers, leaving 15 drives.
unplug_fillers() {
    printf '%s\n' "$virtio_scsi_target"
    cat <<UNPLUG
for entry in /sys/block/sd*; do
    name=\${entry##*/}
    target=\$(virtio_scsi_target "\$(readlink \$entry)")
    [ -n "\$target" ] && [ \$target -ge 3 ] || continue
    case " $kept_names " in *" \$name "*) continue ;; esac
    echo 1 >\$entry/device/delete || echo "KV:unplug-failed \$name"
done
UNPLUG
}

# Every drive reads zeros from QEMU's null block driver: no image files.
blank() {
    printf 'driver=null-co,read-zeroes=on,size=16777216,node-name=%s' "$1"
}

# The SCSI disks of the virtio-scsi controller: its two own, then the
# fillers, in target order.
virtio_scsi_disks() {
    printf '%s\0' -device virtio-scsi-pci,id=vscsi -blockdev "$(blank vscsi)" \
        -device "scsi-hd,bus=vscsi.0,scsi-id=0,lun=0,drive=vscsi,vendor=$vscsi_vendor,product=$vscsi_product,serial=$vscsi_serial" \
        -blockdev "$(blank bare)" \
        -device "scsi-hd,bus=vscsi.0,scsi-id=1,lun=0,drive=bare,vendor=$bare_vendor,product=$bare_product"
    local filler
    for ((filler = 1; filler <= filler_count; ++filler)); do
        printf '%s\0' -blockdev "$(blank "fill$filler")" \
            -device "scsi-hd,bus=vscsi.0,scsi-id=$((filler + 1)),lun=0,drive=fill$filler,vendor=$filler_vendor,product=$filler_product,serial=$(filler_serial "$filler")"
    done
}

# The emulator's devices of one kind of drive, each argument ended by NUL.
kind_devices() {
    case $1 in
    mmc) printf '%s\0' -device sdhci-pci -blockdev "$(blank sd)" -device sd-card,drive=sd ;;
    nvme) printf '%s\0' -blockdev "$(blank nvme)" -device "nvme,drive=nvme,serial=$nvme_serial" \
        -device nvme-subsys,id=subsys,nqn=nqn.2026-01.org.kelvoran:subsystem \
        -device "nvme,id=subsysctrl,serial=$subsys_serial,subsys=subsys" \
        -blockdev "$(blank subsys)" -device nvme-ns,drive=subsys,bus=subsysctrl,nsid=1 ;;
    # Fixed slots, so that the disk without a serial is found first.
    virtio_blk) printf '%s\0' -blockdev "$(blank bare_virtio)" -device virtio-blk-pci,drive=bare_virtio,addr=0x10 \
        -blockdev "$(blank virtio)" -device "virtio-blk-pci,drive=virtio,serial=$virtio_serial,addr=0x11" ;;
    ide) printf '%s\0' -blockdev "$(blank ide)" \
        -device "ide-hd,drive=ide,bus=ide.0,serial=$ide_serial,model=$ide_model" \
        -drive if=none,id=cdrom,media=cdrom -device "ide-cd,drive=cdrom,bus=ide.1,serial=$cdrom_serial" ;;
    sata) printf '%s\0' -device ahci,id=ahci -blockdev "$(blank sata)" \
        -device "ide-hd,drive=sata,bus=ahci.0,serial=$sata_serial,model=$sata_model" ;;
    raid) printf '%s\0' -device megasas-gen2,id=raid -blockdev "$(blank raid)" \
        -device "scsi-hd,bus=raid.0,scsi-id=0,lun=0,drive=raid,vendor=$raid_vendor,product=$raid_product,serial=$raid_serial" ;;
    lsi) printf '%s\0' -device lsi53c895a,id=lsi -blockdev "$(blank lsi)" \
        -device "scsi-hd,bus=lsi.0,scsi-id=0,lun=0,drive=lsi,vendor=$lsi_vendor,product=$lsi_product,serial=$lsi_serial" ;;
    usb) printf '%s\0' -device qemu-xhci,id=xhci -blockdev "$(blank usb)" \
        -device "usb-storage,bus=xhci.0,drive=usb,serial=$usb_serial" ;;
    virtio_scsi) virtio_scsi_disks ;;
    esac
}

boot_guest() {
    local kernel=$kernel_dir/vmlinux
    [ -f "$kernel" ] || kernel=$(echo "$kernel_dir"/root/boot/vmlinuz-*)
    local devices=() kind
    for kind in "${present_kinds[@]}"; do
        mapfile -d '' -O "${#devices[@]}" devices < <(kind_devices "$kind")
    done
    # The NIC has no network behind it: the guest only lists it.
    ! has_adapter_kind wired || devices+=(-device "virtio-net-pci,mac=$wired_address,addr=0x12")
    console=$work/console.log
    local started=$SECONDS
    timeout --kill-after=10 "$boot_timeout" qemu-system-x86_64 \
        -nographic -nic none -m 512 -no-reboot \
        -kernel "$kernel" -initrd "$work/initramfs.cpio" \
        -append "console=ttyS0 panic=1 quiet loglevel=3" \
        "${devices[@]}" \
        </dev/null >"$console" 2>&1 || echo "qemu ended with status $?"
    echo "guest ran for $((SECONDS - started)) s; console log: $console"
}

# The console carries the firmware's terminal codes and CR line ends, so
# lines are found by their marker wherever it stands.
report() {
    tr -d '\r' <"$console" | grep -o 'KV:.*' || true
}
