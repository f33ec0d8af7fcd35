#pragma once

#include <QString>

// Shape ids are handed out in blocks per canvas, so that the author follows from the id:
// id modulo the block size is 0 for the teacher and the student's index for a student.
// One table for the process; it never shrinks.

// The next id on a canvas for an author offset (0: the teacher).
int nextShapeId(const QString &canvasId, int offset);
// Ids received from others: local ids continue above the largest.
void noteShapeId(const QString &canvasId, int id);

// The arithmetic of nextShapeId: the next id after lastId.  A block size below 1 is
// taken as 1.
int shapeIdAfter(int lastId, int offset, int blockSize);
