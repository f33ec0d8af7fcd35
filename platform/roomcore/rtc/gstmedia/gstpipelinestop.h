#pragma once

typedef struct _GstElement GstElement;

// Stops a pipeline for good: its state to NULL, which joins its streaming threads, then its
// bus's synchronous handler taken off, so that nothing of the pipeline calls its owner again.
void stopPipeline(GstElement *pipeline);
