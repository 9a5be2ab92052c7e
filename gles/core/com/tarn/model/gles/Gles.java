// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

import java.nio.Buffer;

/**
 * The OpenGL ES 2.0 calls that {@link GlesRenderer} makes, with the names,
 * arguments and constants of {@code android.opengl.GLES20}. An implementation
 * forwards each call to one GL binding (GLES20 on Android, JOGL's GL2ES2 on
 * the desktop) on the thread that owns the current context; it adds nothing
 * of its own, so that every platform runs the same sequence of calls.
 */
public interface Gles {
    int GL_NO_ERROR = 0;
    int GL_DEPTH_BUFFER_BIT = 0x00000100;
    int GL_COLOR_BUFFER_BIT = 0x00004000;
    int GL_TRIANGLES = 0x0004;
    int GL_LEQUAL = 0x0203;
    int GL_LESS = 0x0201;
    int GL_SRC_ALPHA = 0x0302;
    int GL_ONE_MINUS_SRC_ALPHA = 0x0303;
    int GL_CW = 0x0900;
    int GL_CCW = 0x0901;
    int GL_BACK = 0x0405;
    int GL_CULL_FACE = 0x0B44;
    int GL_DEPTH_TEST = 0x0B71;
    int GL_BLEND = 0x0BE2;
    int GL_TEXTURE_2D = 0x0DE1;
    int GL_UNSIGNED_BYTE = 0x1401;
    int GL_FLOAT = 0x1406;
    int GL_RGBA = 0x1908;
    int GL_VENDOR = 0x1F00;
    int GL_RENDERER = 0x1F01;
    int GL_VERSION = 0x1F02;
    int GL_NEAREST = 0x2600;
    int GL_LINEAR = 0x2601;
    int GL_TEXTURE_MAG_FILTER = 0x2800;
    int GL_TEXTURE_MIN_FILTER = 0x2801;
    int GL_TEXTURE_WRAP_S = 0x2802;
    int GL_TEXTURE_WRAP_T = 0x2803;
    int GL_REPEAT = 0x2901;
    int GL_TEXTURE0 = 0x84C0;
    int GL_ARRAY_BUFFER = 0x8892;
    int GL_STATIC_DRAW = 0x88E4;
    int GL_DYNAMIC_DRAW = 0x88E8;
    int GL_FRAGMENT_SHADER = 0x8B30;
    int GL_VERTEX_SHADER = 0x8B31;
    int GL_COMPILE_STATUS = 0x8B81;
    int GL_LINK_STATUS = 0x8B82;
    int GL_UNPACK_ALIGNMENT = 0x0CF5;

    int glGetError();

    String glGetString(int name);

    void glEnable(int cap);

    void glDisable(int cap);

    void glFrontFace(int mode);

    void glCullFace(int mode);

    void glDepthFunc(int func);

    void glDepthMask(boolean flag);

    void glColorMask(boolean red, boolean green, boolean blue, boolean alpha);

    void glBlendFunc(int sfactor, int dfactor);

    void glClearColor(float red, float green, float blue, float alpha);

    void glClear(int mask);

    void glViewport(int x, int y, int width, int height);

    int glCreateShader(int type);

    void glShaderSource(int shader, String source);

    void glCompileShader(int shader);

    void glGetShaderiv(int shader, int pname, int[] params, int offset);

    String glGetShaderInfoLog(int shader);

    void glDeleteShader(int shader);

    int glCreateProgram();

    void glAttachShader(int program, int shader);

    void glBindAttribLocation(int program, int index, String name);

    void glLinkProgram(int program);

    void glGetProgramiv(int program, int pname, int[] params, int offset);

    String glGetProgramInfoLog(int program);

    void glUseProgram(int program);

    void glDeleteProgram(int program);

    int glGetUniformLocation(int program, String name);

    void glUniformMatrix4fv(int location, int count, boolean transpose, float[] value, int offset);

    void glUniform3f(int location, float x, float y, float z);

    void glUniform4f(int location, float x, float y, float z, float w);

    void glUniform1i(int location, int x);

    void glUniform1f(int location, float x);

    void glGenBuffers(int n, int[] buffers, int offset);

    void glDeleteBuffers(int n, int[] buffers, int offset);

    void glBindBuffer(int target, int buffer);

    void glBufferData(int target, int size, Buffer data, int usage);

    void glBufferSubData(int target, int offset, int size, Buffer data);

    void glEnableVertexAttribArray(int index);

    void glDisableVertexAttribArray(int index);

    void glVertexAttribPointer(int index, int size, int type, boolean normalized, int stride, int offset);

    void glVertexAttrib4f(int index, float x, float y, float z, float w);

    void glGenTextures(int n, int[] textures, int offset);

    void glDeleteTextures(int n, int[] textures, int offset);

    void glActiveTexture(int texture);

    void glBindTexture(int target, int texture);

    void glTexParameteri(int target, int pname, int param);

    void glPixelStorei(int pname, int param);

    void glTexImage2D(int target, int level, int internalformat, int width, int height, int border, int format,
            int type, Buffer pixels);

    void glDrawArrays(int mode, int first, int count);
}
