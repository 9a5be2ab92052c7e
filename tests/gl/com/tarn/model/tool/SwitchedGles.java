// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import com.tarn.model.gles.Gles;
import java.nio.Buffer;

/**
 * The GL as the renderer sees it in the tests: culling can be switched off
 * (every surface drawn, the depth test alone picks the nearest), the front
 * face can be turned the wrong way, and buffer uploads are counted.
 */
final class SwitchedGles extends ForwardingGles {
    boolean noCulling;
    boolean wrongFrontFace;
    int subDataCalls;
    long subDataBytes;
    /** Calls of glBufferData without data: new storage for a buffer. */
    int orphanCalls;

    SwitchedGles(Gles gl) {
        super(gl);
    }

    @Override
    public void glEnable(int cap) {
        if (noCulling && cap == GL_CULL_FACE) return;
        gl.glEnable(cap);
    }

    @Override
    public void glFrontFace(int mode) {
        gl.glFrontFace(wrongFrontFace ? (mode == GL_CW ? GL_CCW : GL_CW) : mode);
    }

    @Override
    public void glBufferSubData(int target, int offset, int size, Buffer data) {
        subDataCalls++;
        subDataBytes += size;
        gl.glBufferSubData(target, offset, size, data);
    }

    @Override
    public void glBufferData(int target, int size, Buffer data, int usage) {
        if (data == null) orphanCalls++;
        gl.glBufferData(target, size, data, usage);
    }
}
