#pragma once

// The process's main dispatch queue, where the host runs everything that touches its
// documents. The host process provides it (on macOS it is the system's main queue; the
// stand-in host and the tests run one of their own). Any thread may post.

extern "C" {

typedef void (*main_queue_function_t)(void *context);

// Runs function(context) once on the main thread, after everything posted before it. The
// function owns `context` and must release it.
void main_queue_post(void *context, main_queue_function_t function);
}
