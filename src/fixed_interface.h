// SPDX-License-Identifier: Apache-2.0
// MODEL_FIXED marks a declaration of the fixed interface of the specified
// natives: the registered native methods of MsModel and MdModel and the C
// functions exported beside them under names that callers already link
// against (the byte reader, the section readers, the buffer builders, the
// skinning and frame functions named in src/exports.map). Their names,
// signatures and behaviour do not change. Every other function in src/ is the
// project's own and follows the naming rule of CONTRIBUTING.md.
#ifndef MODEL_FIXED_INTERFACE_H
#define MODEL_FIXED_INTERFACE_H

// C linkage: each of these is exported under its own name.
#define MODEL_FIXED extern "C"

#endif
