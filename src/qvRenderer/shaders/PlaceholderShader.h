#pragma once
// Until the real shaders are compiled in, each slot holds a short text naming its shader
// and slot: distinct, non-empty and in read-only data, so the tables behave as with real code.

#include "qvRenderer/shaders/ShaderBytecode.h"

#define QV_PLACEHOLDER_SHADER(text) ::qv::ShaderBytecode{text, sizeof(text) - 1}
