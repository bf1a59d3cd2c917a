#pragma once
// The C library's heap kept in place for windows and pages that allocate and
// free tens of megabytes at a time.

// Sets, once per process, the limits of the C library's dynamic policy to
// their ceiling: blocks up to 32 MB from the heap, its top kept up to 64 MB.
// Under the policy's own start the heap's top went back to the system
// whenever a large window or page was freed, and the next one faulted every
// page in again (on a virtual machine under load, three to six times the
// work itself); which open paid depended on what had been freed before.
void FijaLimitesMemoria();
