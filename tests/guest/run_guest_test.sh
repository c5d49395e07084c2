#!/bin/bash
# Boots the test guest (guest_machine.sh) with its drives of every kind,
# runs the statically linked probe in it twice, and checks what the library
# reported: first with all 38 drives, then after the SCSI fillers but three
# were unplugged, so that every kind stands at a drive number the count
# reaches. Then the guest loads a NIC's driver and a simulated Wi-Fi radio,
# and the probe lists the adapters once: the NIC stays Ethernet and the
# radio's interface is wireless.
#
# usage: run_guest_test.sh PROBE WORK_DIRECTORY
#
# Exits 77 (skipped) when a tool, the kernel package or the SCSI disk
# driver cannot be had. A kind of drive whose modules the kernel package
# lacks is left out with a line that says so ("SKIPPED KIND"), and the
# rest is checked; so is a kind of adapter whose modules the package lacks
# or the guest cannot load.
set -euo pipefail

readonly probe=$1
readonly work=$2
# shellcheck source=guest_machine.sh
source "$(dirname "${BASH_SOURCE[0]}")/guest_machine.sh"

write_payload() {
    local program=/bin/${probe##*/}
    {
        echo "$program all"
        unplug_fillers
        echo "$program few"
        adapter_round
        echo "$program adapters"
    } >"$work/payload.sh"
}

# What the record's fields should hold: blanks removed, and a text of 32
# characters or more does not fit its 32-byte field. "-" is a field the
# call left alone.
expected_field() {
    local text=${1// /}
    if [ "$text" = - ] || [ ${#text} -lt 32 ]; then
        printf '%s' "$text"
    fi
}
disk_text() {
    printf 'model=[%s] serial=[%s]' "$(expected_field "$1")" "$(expected_field "$2")"
}
untouched=$(disk_text - -)
readonly untouched

expect_line() {
    local line=$1
    grep -qxF "$line" <<<"$facts" || fail "expected '$line'"
}

# The texts of each disk by its kernel name; a SCSI model is the INQUIRY
# vendor and product run together.
declare -A texts=()
plugged_scsi=()
describe_disks() {
    texts[mmcblk0]=$(disk_text "$sd_name" "$sd_serial")
    texts[${scsi_names[ide]:-ide}]=$(disk_text "$ide_model" "$ide_serial")
    texts[${scsi_names[sata]:-sata}]=$(disk_text "$sata_model" "$sata_serial")
    texts[${scsi_names[raid]:-raid}]=$(disk_text "$raid_vendor$raid_product" "$raid_serial")
    texts[${scsi_names[lsi]:-lsi}]=$(disk_text "$lsi_vendor$lsi_product" "$lsi_serial")
    texts[${scsi_names[usb]:-usb}]=$(disk_text "$usb_vendor$usb_product" "$usb_serial")
    # The virtio-scsi disks by their targets: its own two, then the fillers.
    local name link target
    while read -r name link; do
        target=$(virtio_scsi_target "$link")
        [ -n "$target" ] || continue
        case $target in
        0) texts[$name]=$(disk_text "$vscsi_vendor$vscsi_product" "$vscsi_serial") ;;
        1) texts[$name]=$(disk_text "$bare_vendor$bare_product" "") ;;
        *) texts[$name]=$(disk_text "$filler_vendor$filler_product" "$(filler_serial $((target - 1)))") ;;
        esac
        if stays_plugged "$name" "$target"; then
            plugged_scsi+=("$name")
        fi
    done < <(sed -n 's/^KV:block \(sd[a-z]*\) \([^ ]*\) .*/\1 \2/p' <<<"$facts")
    # virtio has no model, and a disk without an ID is not identified.
    texts[vda]=$untouched
    texts[vdb]=$(disk_text "" "$virtio_serial")
    # Which controller's namespace is nvme0n1 is settled at probe time.
    texts[plain-nvme]=$(disk_text "$nvme_model" "$nvme_serial")
    texts[subsys-nvme]=$(disk_text "$nvme_model" "$subsys_serial")
}

# The subsystem drive must really come as a namespace head with a hidden
# path disk beside it, or this test shows nothing about such drives. The
# two controllers are probed at the same time, so either may be nvme0.
check_nvme_heads() {
    expect_line "KV:multipath Y"
    local head
    head=$(sed -n 's|^KV:block \(nvme[0-9]*n[0-9]*\) .*/devices/virtual/nvme-subsystem/.* hidden=0 node=yes$|\1|p' <<<"$facts")
    grep -qx 'KV:block nvme[0-9]*c[0-9]*n[0-9]* .* hidden=1 node=no' <<<"$facts" ||
        fail "no hidden NVMe path disk beside the namespace head '$head'"
    case $head in
    nvme0n1) texts[nvme0n1]=${texts[subsys-nvme]} texts[nvme1n1]=${texts[plain-nvme]} ;;
    nvme1n1) texts[nvme0n1]=${texts[plain-nvme]} texts[nvme1n1]=${texts[subsys-nvme]} ;;
    *) fail "no NVMe namespace head under devices/virtual/nvme-subsystem (found '$head')" ;;
    esac
}

# One round: the drives in the kernel's order, each one's texts at its
# number, the count (which tries numbers 0 to 19 only, where a record names
# any drive the kernel has), the numbers past the last drive untouched, and
# the rights and open modes the round used.
check_round() {
    local round=$1
    shift
    local drives=("$@") number
    grep -qx "KV:$round done" <<<"$facts" || fail "round $round did not finish"
    local counted=${#drives[@]}
    [ "$counted" -le 20 ] || counted=20
    expect_line "KV:$round count $counted"
    for number in "${!drives[@]}"; do
        expect_line "KV:$round disk $number ${texts[${drives[$number]}]}"
    done
    local past
    past=$(sed -n "s/^KV:$round disk \([0-9]*\) .*/\1/p" <<<"$facts" | awk -v n="${#drives[@]}" '$1 >= n' | wc -l)
    [ "$past" -ge 1 ] || fail "round $round asked for no drive past the last"
    if sed -n "s/^KV:$round disk \([0-9]*\) //p" <<<"$facts" | awk -v n="${#drives[@]}" -v u="$untouched" \
        'NR > n && $0 != u { found = 1 } END { exit !found }'; then
        fail "round $round: a number past the last drive filled a record"
    fi
    expect_line "KV:$round identity ${#drives[@]} none opens=no"

    # What the Linux layer hands the records: ATA identify data for the ATA
    # drives, the drive's own texts for every other drive identified, and
    # nothing for a drive that is not.
    local name ata=" ${scsi_names[ide]:-} ${scsi_names[sata]:-} "
    for number in "${!drives[@]}"; do
        name=${drives[$number]}
        if [ "${texts[$name]}" = "$untouched" ]; then
            expect_line "KV:$round identity $number none opens=yes"
        elif [[ "$ata" == *" $name "* ]]; then
            expect_line "KV:$round identity $number ata opens=yes"
        else
            expect_line "KV:$round identity $number texts opens=yes"
        fi
    done
    # A drive closed after it was opened for writing makes udev rescan it;
    # the reads show the watch saw the drives' nodes.
    expect_line "KV:$round closed-after-write 0 closed-after-read some"
    # Without root no drive opens, even where the node is readable by all.
    expect_line "KV:$round unprivileged-count 0"
    if grep "^KV:$round unprivileged-disk " <<<"$facts" | grep -qvF " $untouched"; then
        fail "round $round: an unprivileged caller identified a drive: $(grep "^KV:$round unprivileged-disk " <<<"$facts" | grep -vF " $untouched" | head -n 1)"
    fi
}

# The type labels as GBK bytes: 以太网 for Ethernet, and 未知类型, the
# label of a type the label table does not list, for wireless (71).
readonly ethernet_label=D2D4CCABCDF8 wireless_label=CEB4D6AAC0E0D0CD

expect_adapter() {
    local name=$1 type=$2 label=$3
    grep -q "^KV:adapters adapter [0-9]* name=$name type=$type label=$label address=" <<<"$facts" ||
        fail "expected $name as type $type, label $label; got '$(grep "^KV:adapters adapter [0-9]* name=$name " <<<"$facts")'"
}

# The adapters once the guest's adapter kinds came: every interface the
# kernel lists but loopback, in interface-index order, each with the
# hardware address the kernel gives it, written as the record writes it;
# the NIC Ethernet, and the radio's interface wireless, as is its monitor
# interface, whose link type is 802.11 itself.
check_adapters() {
    grep -qx 'KV:adapters done' <<<"$facts" || fail "the adapter round did not finish"
    ! grep -q '^KV:links-missing' <<<"$facts" ||
        fail "an adapter's interface did not come: $(grep '^KV:links-missing' <<<"$facts" | head -n 1)"
    local kind module loaded=()
    for kind in "${present_adapter_kinds[@]}"; do
        module=$(sed -n "s/^KV:adapter-insmod-failed $kind //p" <<<"$facts")
        if [ -n "$module" ]; then
            echo "SKIPPED KIND $kind: module $module did not load in the guest, so this adapter is left out"
        else
            loaded+=("$kind")
        fi
    done
    local links=() name address position=0
    while read -r _ name address; do
        [ "$name" = lo ] || links+=("$name $(tr 'a-f:' 'A-F-' <<<"$address")")
    done < <(sed -n 's/^KV:link //p' <<<"$facts" | sort -n)
    expect_line "KV:adapters count ${#links[@]}"
    for address in "${links[@]}"; do
        read -r name address <<<"$address"
        grep -qx "KV:adapters adapter $position name=$name type=[0-9]* label=[0-9A-F]* address=$address" <<<"$facts" ||
            fail "expected $name with address $address at position $position; got '$(grep "^KV:adapters adapter $position " <<<"$facts")'"
        position=$((position + 1))
    done
    if [[ " ${loaded[*]} " == *" wired "* ]]; then
        expect_adapter eth0 6 "$ethernet_label"
    fi
    if [[ " ${loaded[*]} " == *" wireless "* ]]; then
        expect_adapter wlan0 71 "$wireless_label"
        expect_adapter hwsim0 71 "$wireless_label"
    fi
}

check_report() {
    facts=$(report)
    echo "$facts"
    grep -q '^KV:few done$' <<<"$facts" || fail "the probe did not finish; console tail: $(tail -c 2000 "$console")"
    ! grep -q 'KV:insmod-failed\|KV:nodes-missing\|KV:unplug-failed\|watch-failed' <<<"$facts" ||
        fail "the guest's drives did not come up as planned"
    describe_disks
    # The drives in the kernel's order, the hidden path disk and the CD-ROM
    # (sr0) left out: an SD card, two NVMe drives, the SCSI disks with their
    # letters as the kernel allocates them (sdz, then sdaa; with every kind
    # there, 33 SCSI disks run from sda to sdag), the two virtio disks.
    local all=() names kind
    for kind in "${present_kinds[@]}"; do
        case $kind in
        mmc) all+=(mmcblk0) ;;
        nvme) check_nvme_heads && all+=(nvme0n1 nvme1n1) ;;
        virtio_blk) ;;
        *) read -ra names <<<"${scsi_names[$kind]}" && all+=("${names[@]}") ;;
        esac
    done
    ! has_kind virtio_blk || all+=(vda vdb)
    [[ " ${all[*]} " == *" sdz sdaa "* ]] || echo "SKIPPED: too few SCSI disks for their names to run past sdz"
    check_round all "${all[@]}"

    # After the unplugging, the drives that stayed in the kernel's order:
    # the SCSI disks of every kind but virtio-scsi, and those of virtio-scsi
    # that stayed plugged, stand where the SCSI disks stood.
    local scsi=() front=() back=() name
    for kind in ide sata raid lsi usb; do
        [ -z "${scsi_names[$kind]:-}" ] || scsi+=("${scsi_names[$kind]}")
    done
    mapfile -t scsi < <(printf '%s\n' "${scsi[@]}" "${plugged_scsi[@]}" | awk 'NF { print length($0), $0 }' |
        sort -k1,1n -k2,2 | cut -d' ' -f2)
    for name in "${all[@]}"; do
        case $name in
        sd*) ;;
        vd*) back+=("$name") ;;
        *) front+=("$name") ;;
        esac
    done
    check_round few "${front[@]}" "${scsi[@]}" "${back[@]}"
    ! grep -qF "$cdrom_serial" <<<"$facts" || fail "the CD-ROM was reported as a drive"
    check_adapters
    echo "guest drives and adapters: all checks passed"
}

require_tools
mkdir -p "$work"
fetch_kernel
write_payload
build_initramfs "$work/payload.sh" "$probe"
boot_guest
check_report
