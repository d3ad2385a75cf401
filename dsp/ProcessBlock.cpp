/*
 * Defines the out-of-line virtual destructor of the common block base.
 */
#include "dsp/ProcessBlock.h"

ProcessBlock::~ProcessBlock() = default;
