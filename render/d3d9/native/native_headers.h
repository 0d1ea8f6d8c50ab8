#pragma once
// The Direct3D 9-shaped device and the D3DX texture functions that the back-end drives.
#include "platform/d3d9/device9.h"
#include "platform/d3d9/direct3d9.h"
#include "platform/d3d9/types/caps.h"
#include "platform/d3d9/types/device_records.h"
#include "platform/d3d9/types/formats.h"
#include "platform/d3d9/types/present_parameters.h"
#include "platform/d3d9/types/records.h"
#include "platform/d3d9/types/result_codes.h"
#include "platform/d3d9/types/vertex_element.h"
#include "platform/d3dx9/texture_functions.h"
