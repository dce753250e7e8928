/* A dependency that the loader does not find: nothing on its search path holds it. */
__attribute__((visibility("default"))) int ovmissing_value(void) { return 1; }
