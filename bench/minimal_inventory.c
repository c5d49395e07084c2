/* The whole inventory as a minimal C program: each fact from its floor, the
 * adapter tables read once. The process kelvoran-inventory is compared with. */
#include <stdio.h>

#include "floors.h"

int main(void) {
    struct floor_adapter adapters[64];
    /* The array's size is passed along, and the printing loop checks both count and 64, so a
       larger count cannot lead past the array. */
    int count = floor_adapters(adapters, 64);
    struct floor_processor processor;
    floor_processor(&processor);
    unsigned long long total = 0;
    unsigned long long available = 0;
    floor_memory(&total, &available);
    int disks = floor_disk_count();
    for (int disk = 0; disk < disks; ++disk) {
        /* Nothing from this call is printed; it is made so that the work of identifying each drive
           is part of the run. */
        floor_disk_identify(disk);
    }
    /* Both start as empty strings, so they are printable even if nothing is written to them. */
    char host[256] = "";
    char user[256] = "";
    floor_host_name(host, sizeof(host));
    floor_user_name(user, sizeof(user));
    unsigned address = floor_host_address();

    /* The lowest byte is the first part of the address: 0x0A0200C0 prints as 192.0.2.10. */
    printf("{\"computerName\":\"%s\",\"userName\":\"%s\",\"ipAddress\":\"%u.%u.%u.%u\",", host, user, address & 255,
           (address >> 8) & 255, (address >> 16) & 255, address >> 24);
    printf("\"processor\":{\"name\":\"%s\",\"vendor\":\"%s\",\"megahertz\":%u,\"processors\":%ld},", processor.name,
           processor.vendor, processor.megahertz, processor.processors);
    printf("\"memory\":{\"total\":%llu,\"available\":%llu},\"diskCount\":%d,\"adapters\":[", total, available, disks);
    for (int i = 0; i < count && i < 64; ++i) {
        /* The comma goes before every entry but the first. The driver's name serves as the
           description, or the adapter's own name when there is no driver text. */
        printf("%s{\"name\":\"%s\",\"description\":\"%s\",\"wireless\":%d}", i > 0 ? "," : "", adapters[i].name,
               adapters[i].driver[0] != '\0' ? adapters[i].driver : adapters[i].name, adapters[i].wireless);
    }
    printf("]}\n");
    return 0;
}
