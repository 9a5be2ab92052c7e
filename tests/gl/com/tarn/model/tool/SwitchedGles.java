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
    /** The largest texture side the GL reports, when above 0: smaller than the driver's. */
    int maxTextureSize;
    /** The size of the last texture image given, and the mipmaps made. */
    int textureWidth, textureHeight, mipmaps, textureImages;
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

    @Override
    public void glGetIntegerv(int pname, int[] params, int offset) {
        gl.glGetIntegerv(pname, params, offset);
        if (pname == GL_MAX_TEXTURE_SIZE && maxTextureSize > 0) params[offset] = maxTextureSize;
    }

    @Override
    public void glTexImage2D(int target, int level, int internalformat, int width, int height, int border,
            int format, int type, Buffer pixels) {
        textureWidth = width;
        textureImages++;
        textureHeight = height;
        gl.glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
    }

    @Override
    public void glGenerateMipmap(int target) {
        mipmaps++;
        gl.glGenerateMipmap(target);
    }
}
