/* The interface between the host and a module library ("ovp"), in the Linux x86_64 form that
 * libraries are built against. Readable as C11 and as C++. Integers stay 32-bit; pointers, the
 * value argument and both interfaces' answers are pointer-sized; fields are naturally aligned. */
#ifndef OV_HOSTING_OVP_ABI_H
#define OV_HOSTING_OVP_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct plugin_description;

typedef intptr_t (*ovp_dispatcher)(struct plugin_description* record, int32_t opcode,
                                   int32_t index, intptr_t value, void* ptr, float opt);
typedef ovp_dispatcher ModuleHostCallbackProc;
typedef void (*ovp_process)(struct plugin_description* record, int32_t buffer_offset,
                            int32_t sample_count);
typedef struct plugin_description* (*ovp_main)(ModuleHostCallbackProc host);

/* 'OVP{' as a character constant: bytes 7B 50 56 4F in memory. */
#define OVP_MAGIC 0x4F56507B

typedef struct plugin_description {
  int32_t magic;
  int32_t reserved_pad;
  ovp_dispatcher dispatcher;
  void* reserved1[4];
  void* host; /* written by the host */
  void* reserved2[4];
  ovp_process process;
} plugin_description;

typedef struct module_pin {
  void* variable;
  int32_t direction;
  int32_t datatype;
  const char* name;
  const char* default_value;
  const char* list;
  int32_t flags;
  int32_t reserved;
} module_pin;

typedef struct module_properties {
  const char* name;
  const char* id;
  const char* help;
  int32_t flags;
  int32_t reserved;
} module_properties;

typedef struct plugin_event {
  int32_t time; /* the sample clock's low 32 bits */
  int32_t type;
  int32_t int1;
  int32_t int2;
  void* pointer;
  struct plugin_event* next;
} plugin_event;

/* Host opcode 15: a request passed on to the outer host. */
typedef struct ovp_host_request {
  int32_t opcode;
  int32_t index;
  intptr_t value;
  void* ptr;
  float opt;
  int32_t reserved;
} ovp_host_request;

/* Requests the host sends to the library's dispatcher. */
enum {
  OVP_OPEN = 0,
  OVP_CLOSE = 1,
  OVP_SET_SAMPLE_RATE = 2,
  OVP_SET_BLOCK_SIZE = 3,
  OVP_GET_ID = 4,
  OVP_GET_NAME = 5,
  OVP_GET_PIN = 6,
  OVP_EVENT = 7,
  OVP_RESUME = 8,
  OVP_GET_PROPERTIES = 9,
  OVP_CAN_SLEEP = 10,
  OVP_DESCRIPTION_READ = 11
};

/* Requests the library sends to the host callback. */
enum {
  OVP_HOST_SET_STATE = 0,
  OVP_HOST_IS_CONNECTED = 1,
  OVP_HOST_SET_TEXT = 2,
  OVP_HOST_CLOCK = 3,
  OVP_HOST_MIDI_OUT = 4,
  OVP_HOST_AUDIO_INPUTS = 5,
  OVP_HOST_AUDIO_OUTPUTS = 6,
  OVP_HOST_SAMPLE_PTR = 7,
  OVP_HOST_BUFFER_START = 8,
  OVP_HOST_TIME_INFO = 9,
  OVP_HOST_SLEEP = 10,
  OVP_HOST_ORIGINAL_RECORD = 12,
  OVP_HOST_NEXT_CLONE_RECORD = 13,
  OVP_HOST_PLUG_COUNT = 14,
  OVP_HOST_CALL_HOST = 15,
  OVP_HOST_FILE_NAME = 16
};

enum { OVP_DR_IN = 0, OVP_DR_OUT = 1, OVP_DR_CONTAINER_IO = 2, OVP_DR_PARAMETER = 3 };
enum {
  OVP_PT_LIST = 0, /* variable: int16_t */
  OVP_PT_TEXT = 1, /* variable: const char*, set by the host */
  OVP_PT_MIDI = 2, /* no variable */
  OVP_PT_DOUBLE = 3,
  OVP_PT_BOOL = 4, /* one byte */
  OVP_PT_AUDIO = 5, /* variable: float*, the host stores the buffer */
  OVP_PT_FLOAT = 6
};
enum { OVP_ST_STOP = 0, OVP_ST_STATIC = 1, OVP_ST_RUN = 2 };
enum { OVP_EVENT_STATE_CHANGE = 0, OVP_EVENT_MIDI = 2 };

/* Defines the entry point: OVP_MAIN(ModuleHostCallbackProc host) { ... }. C libraries are built
 * with -ffreestanding so that a function called main may have this signature. */
#ifdef __cplusplus
#define OVP_MAIN(host)                                                                   \
  extern "C" __attribute__((visibility("default"))) plugin_description* ovp_entry(      \
      ModuleHostCallbackProc host) __asm__("main");                                     \
  extern "C" plugin_description* ovp_entry(ModuleHostCallbackProc host)
#else
#define OVP_MAIN(host) \
  __attribute__((visibility("default"))) plugin_description* main(ModuleHostCallbackProc host)
#endif

#ifdef __cplusplus
}  /* extern "C" */

static_assert(sizeof(plugin_description) == 96);
static_assert(offsetof(plugin_description, dispatcher) == 8);
static_assert(offsetof(plugin_description, reserved1) == 16);
static_assert(offsetof(plugin_description, host) == 48);
static_assert(offsetof(plugin_description, reserved2) == 56);
static_assert(offsetof(plugin_description, process) == 88);
static_assert(sizeof(module_pin) == 48);
static_assert(offsetof(module_pin, direction) == 8);
static_assert(offsetof(module_pin, datatype) == 12);
static_assert(offsetof(module_pin, name) == 16);
static_assert(offsetof(module_pin, default_value) == 24);
static_assert(offsetof(module_pin, list) == 32);
static_assert(offsetof(module_pin, flags) == 40);
static_assert(offsetof(module_pin, reserved) == 44);
static_assert(sizeof(module_properties) == 32);
static_assert(offsetof(module_properties, id) == 8);
static_assert(offsetof(module_properties, help) == 16);
static_assert(offsetof(module_properties, flags) == 24);
static_assert(offsetof(module_properties, reserved) == 28);
static_assert(sizeof(plugin_event) == 32);
static_assert(offsetof(plugin_event, type) == 4);
static_assert(offsetof(plugin_event, int1) == 8);
static_assert(offsetof(plugin_event, int2) == 12);
static_assert(offsetof(plugin_event, pointer) == 16);
static_assert(offsetof(plugin_event, next) == 24);
static_assert(sizeof(ovp_host_request) == 32);
static_assert(offsetof(ovp_host_request, value) == 8);
static_assert(offsetof(ovp_host_request, ptr) == 16);
static_assert(offsetof(ovp_host_request, opt) == 24);
#else
_Static_assert(sizeof(plugin_description) == 96, "plugin_description");
_Static_assert(offsetof(plugin_description, process) == 88, "plugin_description.process");
_Static_assert(sizeof(module_pin) == 48, "module_pin");
_Static_assert(sizeof(module_properties) == 32, "module_properties");
_Static_assert(sizeof(plugin_event) == 32, "plugin_event");
_Static_assert(sizeof(ovp_host_request) == 32, "ovp_host_request");
#endif

#endif /* OV_HOSTING_OVP_ABI_H */
