// A module with a thread-local value, opened at run time by tst_moduletlsatexit: each thread
// that reaches the value gets a block of the module's thread-locals that the C library
// allocates then, as for the media module's libraries.
thread_local char tarvinModuleValue[16];

extern "C" __attribute__((visibility("default"))) char *tarvinModuleValueAddress()
{
    return tarvinModuleValue;
}
