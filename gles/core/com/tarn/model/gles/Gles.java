// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

import java.nio.Buffer;
import java.nio.FloatBuffer;

/**
 * The OpenGL ES 2.0 calls that {@link GlesRenderer} makes, with the names,
 * arguments and constants of {@code android.opengl.GLES20}. An implementation
 * forwards each call to one GL binding (GLES20 on Android, JOGL's GL2ES2 on
 * the desktop) on the thread that owns the current context; it adds nothing
 * of its own, so that every platform runs the same sequence of calls.
 */
public interface Gles {
    /** OpenGL ES 2.0 {@code GL_NO_ERROR}. */
    int GL_NO_ERROR = 0;
    /** OpenGL ES 2.0 {@code GL_DEPTH_BUFFER_BIT}. */
    int GL_DEPTH_BUFFER_BIT = 0x00000100;
    /** OpenGL ES 2.0 {@code GL_COLOR_BUFFER_BIT}. */
    int GL_COLOR_BUFFER_BIT = 0x00004000;
    /** OpenGL ES 2.0 {@code GL_TRIANGLES}. */
    int GL_TRIANGLES = 0x0004;
    /** OpenGL ES 2.0 {@code GL_LEQUAL}. */
    int GL_LEQUAL = 0x0203;
    /** OpenGL ES 2.0 {@code GL_LESS}. */
    int GL_LESS = 0x0201;
    /** OpenGL ES 2.0 {@code GL_SRC_ALPHA}. */
    int GL_SRC_ALPHA = 0x0302;
    /** OpenGL ES 2.0 {@code GL_ONE_MINUS_SRC_ALPHA}. */
    int GL_ONE_MINUS_SRC_ALPHA = 0x0303;
    /** OpenGL ES 2.0 {@code GL_CW}. */
    int GL_CW = 0x0900;
    /** OpenGL ES 2.0 {@code GL_CCW}. */
    int GL_CCW = 0x0901;
    /** OpenGL ES 2.0 {@code GL_BACK}. */
    int GL_BACK = 0x0405;
    /** OpenGL ES 2.0 {@code GL_CULL_FACE}. */
    int GL_CULL_FACE = 0x0B44;
    /** OpenGL ES 2.0 {@code GL_DEPTH_TEST}. */
    int GL_DEPTH_TEST = 0x0B71;
    /** OpenGL ES 2.0 {@code GL_BLEND}. */
    int GL_BLEND = 0x0BE2;
    /** OpenGL ES 2.0 {@code GL_TEXTURE_2D}. */
    int GL_TEXTURE_2D = 0x0DE1;
    /** OpenGL ES 2.0 {@code GL_UNSIGNED_BYTE}. */
    int GL_UNSIGNED_BYTE = 0x1401;
    /** OpenGL ES 2.0 {@code GL_FLOAT}. */
    int GL_FLOAT = 0x1406;
    /** OpenGL ES 2.0 {@code GL_RGBA}. */
    int GL_RGBA = 0x1908;
    /** OpenGL ES 2.0 {@code GL_VENDOR}. */
    int GL_VENDOR = 0x1F00;
    /** OpenGL ES 2.0 {@code GL_RENDERER}. */
    int GL_RENDERER = 0x1F01;
    /** OpenGL ES 2.0 {@code GL_VERSION}. */
    int GL_VERSION = 0x1F02;
    /** OpenGL ES 2.0 {@code GL_NEAREST}. */
    int GL_NEAREST = 0x2600;
    /** OpenGL ES 2.0 {@code GL_LINEAR}. */
    int GL_LINEAR = 0x2601;
    /** OpenGL ES 2.0 {@code GL_TEXTURE_MAG_FILTER}. */
    int GL_TEXTURE_MAG_FILTER = 0x2800;
    /** OpenGL ES 2.0 {@code GL_TEXTURE_MIN_FILTER}. */
    int GL_TEXTURE_MIN_FILTER = 0x2801;
    /** OpenGL ES 2.0 {@code GL_TEXTURE_WRAP_S}. */
    int GL_TEXTURE_WRAP_S = 0x2802;
    /** OpenGL ES 2.0 {@code GL_TEXTURE_WRAP_T}. */
    int GL_TEXTURE_WRAP_T = 0x2803;
    /** OpenGL ES 2.0 {@code GL_REPEAT}. */
    int GL_REPEAT = 0x2901;
    /** OpenGL ES 2.0 {@code GL_TEXTURE0}. */
    int GL_TEXTURE0 = 0x84C0;
    /** OpenGL ES 2.0 {@code GL_ARRAY_BUFFER}. */
    int GL_ARRAY_BUFFER = 0x8892;
    /** OpenGL ES 2.0 {@code GL_STATIC_DRAW}. */
    int GL_STATIC_DRAW = 0x88E4;
    /** OpenGL ES 2.0 {@code GL_DYNAMIC_DRAW}. */
    int GL_DYNAMIC_DRAW = 0x88E8;
    /** OpenGL ES 2.0 {@code GL_FRAGMENT_SHADER}. */
    int GL_FRAGMENT_SHADER = 0x8B30;
    /** OpenGL ES 2.0 {@code GL_VERTEX_SHADER}. */
    int GL_VERTEX_SHADER = 0x8B31;
    /** OpenGL ES 2.0 {@code GL_COMPILE_STATUS}. */
    int GL_COMPILE_STATUS = 0x8B81;
    /** OpenGL ES 2.0 {@code GL_LINK_STATUS}. */
    int GL_LINK_STATUS = 0x8B82;
    /** OpenGL ES 2.0 {@code GL_UNPACK_ALIGNMENT}. */
    int GL_UNPACK_ALIGNMENT = 0x0CF5;
    /** OpenGL ES 2.0 {@code GL_MAX_VERTEX_UNIFORM_VECTORS}. */
    int GL_MAX_VERTEX_UNIFORM_VECTORS = 0x8DFB;
    /** OpenGL ES 2.0 {@code GL_MAX_TEXTURE_SIZE}. */
    int GL_MAX_TEXTURE_SIZE = 0x0D33;
    /** OpenGL ES 2.0 {@code GL_LINEAR_MIPMAP_LINEAR}. */
    int GL_LINEAR_MIPMAP_LINEAR = 0x2703;

    /**
     * Calls {@code glGetError}.
     *
     * @return what {@code glGetError} returns
     */
    int glGetError();

    /**
     * Calls {@code glGetString}.
     *
     * @param name {@code name} as OpenGL ES 2.0 defines it
     * @return what {@code glGetString} returns
     */
    String glGetString(int name);

    /**
     * Calls {@code glEnable}.
     *
     * @param cap {@code cap} as OpenGL ES 2.0 defines it
     */
    void glEnable(int cap);

    /**
     * Calls {@code glDisable}.
     *
     * @param cap {@code cap} as OpenGL ES 2.0 defines it
     */
    void glDisable(int cap);

    /**
     * Calls {@code glFrontFace}.
     *
     * @param mode {@code mode} as OpenGL ES 2.0 defines it
     */
    void glFrontFace(int mode);

    /**
     * Calls {@code glCullFace}.
     *
     * @param mode {@code mode} as OpenGL ES 2.0 defines it
     */
    void glCullFace(int mode);

    /**
     * Calls {@code glDepthFunc}.
     *
     * @param func {@code func} as OpenGL ES 2.0 defines it
     */
    void glDepthFunc(int func);

    /**
     * Calls {@code glDepthMask}.
     *
     * @param flag {@code flag} as OpenGL ES 2.0 defines it
     */
    void glDepthMask(boolean flag);

    /**
     * Calls {@code glColorMask}.
     *
     * @param red {@code red} as OpenGL ES 2.0 defines it
     * @param green {@code green} as OpenGL ES 2.0 defines it
     * @param blue {@code blue} as OpenGL ES 2.0 defines it
     * @param alpha {@code alpha} as OpenGL ES 2.0 defines it
     */
    void glColorMask(boolean red, boolean green, boolean blue, boolean alpha);

    /**
     * Calls {@code glBlendFunc}.
     *
     * @param sfactor {@code sfactor} as OpenGL ES 2.0 defines it
     * @param dfactor {@code dfactor} as OpenGL ES 2.0 defines it
     */
    void glBlendFunc(int sfactor, int dfactor);

    /**
     * Calls {@code glClearColor}.
     *
     * @param red {@code red} as OpenGL ES 2.0 defines it
     * @param green {@code green} as OpenGL ES 2.0 defines it
     * @param blue {@code blue} as OpenGL ES 2.0 defines it
     * @param alpha {@code alpha} as OpenGL ES 2.0 defines it
     */
    void glClearColor(float red, float green, float blue, float alpha);

    /**
     * Calls {@code glClear}.
     *
     * @param mask {@code mask} as OpenGL ES 2.0 defines it
     */
    void glClear(int mask);

    /**
     * Calls {@code glViewport}.
     *
     * @param x {@code x} as OpenGL ES 2.0 defines it
     * @param y {@code y} as OpenGL ES 2.0 defines it
     * @param width {@code width} as OpenGL ES 2.0 defines it
     * @param height {@code height} as OpenGL ES 2.0 defines it
     */
    void glViewport(int x, int y, int width, int height);

    /**
     * Calls {@code glCreateShader}.
     *
     * @param type {@code type} as OpenGL ES 2.0 defines it
     * @return what {@code glCreateShader} returns
     */
    int glCreateShader(int type);

    /**
     * Calls {@code glShaderSource}.
     *
     * @param shader {@code shader} as OpenGL ES 2.0 defines it
     * @param source {@code source} as OpenGL ES 2.0 defines it
     */
    void glShaderSource(int shader, String source);

    /**
     * Calls {@code glCompileShader}.
     *
     * @param shader {@code shader} as OpenGL ES 2.0 defines it
     */
    void glCompileShader(int shader);

    /**
     * Calls {@code glGetShaderiv}.
     *
     * @param shader {@code shader} as OpenGL ES 2.0 defines it
     * @param pname {@code pname} as OpenGL ES 2.0 defines it
     * @param params {@code params} as OpenGL ES 2.0 defines it
     * @param offset {@code offset} as OpenGL ES 2.0 defines it
     */
    void glGetShaderiv(int shader, int pname, int[] params, int offset);

    /**
     * Calls {@code glGetShaderInfoLog}.
     *
     * @param shader {@code shader} as OpenGL ES 2.0 defines it
     * @return what {@code glGetShaderInfoLog} returns
     */
    String glGetShaderInfoLog(int shader);

    /**
     * Calls {@code glDeleteShader}.
     *
     * @param shader {@code shader} as OpenGL ES 2.0 defines it
     */
    void glDeleteShader(int shader);

    /**
     * Calls {@code glCreateProgram}.
     *
     * @return what {@code glCreateProgram} returns
     */
    int glCreateProgram();

    /**
     * Calls {@code glAttachShader}.
     *
     * @param program {@code program} as OpenGL ES 2.0 defines it
     * @param shader {@code shader} as OpenGL ES 2.0 defines it
     */
    void glAttachShader(int program, int shader);

    /**
     * Calls {@code glBindAttribLocation}.
     *
     * @param program {@code program} as OpenGL ES 2.0 defines it
     * @param index {@code index} as OpenGL ES 2.0 defines it
     * @param name {@code name} as OpenGL ES 2.0 defines it
     */
    void glBindAttribLocation(int program, int index, String name);

    /**
     * Calls {@code glLinkProgram}.
     *
     * @param program {@code program} as OpenGL ES 2.0 defines it
     */
    void glLinkProgram(int program);

    /**
     * Calls {@code glGetProgramiv}.
     *
     * @param program {@code program} as OpenGL ES 2.0 defines it
     * @param pname {@code pname} as OpenGL ES 2.0 defines it
     * @param params {@code params} as OpenGL ES 2.0 defines it
     * @param offset {@code offset} as OpenGL ES 2.0 defines it
     */
    void glGetProgramiv(int program, int pname, int[] params, int offset);

    /**
     * Calls {@code glGetProgramInfoLog}.
     *
     * @param program {@code program} as OpenGL ES 2.0 defines it
     * @return what {@code glGetProgramInfoLog} returns
     */
    String glGetProgramInfoLog(int program);

    /**
     * Calls {@code glUseProgram}.
     *
     * @param program {@code program} as OpenGL ES 2.0 defines it
     */
    void glUseProgram(int program);

    /**
     * Calls {@code glDeleteProgram}.
     *
     * @param program {@code program} as OpenGL ES 2.0 defines it
     */
    void glDeleteProgram(int program);

    /**
     * Calls {@code glGetUniformLocation}.
     *
     * @param program {@code program} as OpenGL ES 2.0 defines it
     * @param name {@code name} as OpenGL ES 2.0 defines it
     * @return what {@code glGetUniformLocation} returns
     */
    int glGetUniformLocation(int program, String name);

    /**
     * Calls {@code glUniformMatrix4fv}.
     *
     * @param location {@code location} as OpenGL ES 2.0 defines it
     * @param count {@code count} as OpenGL ES 2.0 defines it
     * @param transpose {@code transpose} as OpenGL ES 2.0 defines it
     * @param value {@code value} as OpenGL ES 2.0 defines it
     * @param offset {@code offset} as OpenGL ES 2.0 defines it
     */
    void glUniformMatrix4fv(int location, int count, boolean transpose, float[] value, int offset);

    /**
     * Calls {@code glUniform3f}.
     *
     * @param location {@code location} as OpenGL ES 2.0 defines it
     * @param x {@code x} as OpenGL ES 2.0 defines it
     * @param y {@code y} as OpenGL ES 2.0 defines it
     * @param z {@code z} as OpenGL ES 2.0 defines it
     */
    void glUniform3f(int location, float x, float y, float z);

    /**
     * Calls {@code glUniform4f}.
     *
     * @param location {@code location} as OpenGL ES 2.0 defines it
     * @param x {@code x} as OpenGL ES 2.0 defines it
     * @param y {@code y} as OpenGL ES 2.0 defines it
     * @param z {@code z} as OpenGL ES 2.0 defines it
     * @param w {@code w} as OpenGL ES 2.0 defines it
     */
    void glUniform4f(int location, float x, float y, float z, float w);

    /**
     * Calls {@code glUniform1i}.
     *
     * @param location {@code location} as OpenGL ES 2.0 defines it
     * @param x {@code x} as OpenGL ES 2.0 defines it
     */
    void glUniform1i(int location, int x);

    /**
     * Calls {@code glUniform1f}.
     *
     * @param location {@code location} as OpenGL ES 2.0 defines it
     * @param x {@code x} as OpenGL ES 2.0 defines it
     */
    void glUniform1f(int location, float x);

    /**
     * Calls {@code glGenBuffers}.
     *
     * @param n {@code n} as OpenGL ES 2.0 defines it
     * @param buffers {@code buffers} as OpenGL ES 2.0 defines it
     * @param offset {@code offset} as OpenGL ES 2.0 defines it
     */
    void glGenBuffers(int n, int[] buffers, int offset);

    /**
     * Calls {@code glDeleteBuffers}.
     *
     * @param n {@code n} as OpenGL ES 2.0 defines it
     * @param buffers {@code buffers} as OpenGL ES 2.0 defines it
     * @param offset {@code offset} as OpenGL ES 2.0 defines it
     */
    void glDeleteBuffers(int n, int[] buffers, int offset);

    /**
     * Calls {@code glBindBuffer}.
     *
     * @param target {@code target} as OpenGL ES 2.0 defines it
     * @param buffer {@code buffer} as OpenGL ES 2.0 defines it
     */
    void glBindBuffer(int target, int buffer);

    /**
     * Calls {@code glBufferData}.
     *
     * @param target {@code target} as OpenGL ES 2.0 defines it
     * @param size {@code size} as OpenGL ES 2.0 defines it
     * @param data {@code data} as OpenGL ES 2.0 defines it
     * @param usage {@code usage} as OpenGL ES 2.0 defines it
     */
    void glBufferData(int target, int size, Buffer data, int usage);

    /**
     * Calls {@code glBufferSubData}.
     *
     * @param target {@code target} as OpenGL ES 2.0 defines it
     * @param offset {@code offset} as OpenGL ES 2.0 defines it
     * @param size {@code size} as OpenGL ES 2.0 defines it
     * @param data {@code data} as OpenGL ES 2.0 defines it
     */
    void glBufferSubData(int target, int offset, int size, Buffer data);

    /**
     * Calls {@code glEnableVertexAttribArray}.
     *
     * @param index {@code index} as OpenGL ES 2.0 defines it
     */
    void glEnableVertexAttribArray(int index);

    /**
     * Calls {@code glDisableVertexAttribArray}.
     *
     * @param index {@code index} as OpenGL ES 2.0 defines it
     */
    void glDisableVertexAttribArray(int index);

    /**
     * Calls {@code glVertexAttribPointer}.
     *
     * @param index {@code index} as OpenGL ES 2.0 defines it
     * @param size {@code size} as OpenGL ES 2.0 defines it
     * @param type {@code type} as OpenGL ES 2.0 defines it
     * @param normalized {@code normalized} as OpenGL ES 2.0 defines it
     * @param stride {@code stride} as OpenGL ES 2.0 defines it
     * @param offset {@code offset} as OpenGL ES 2.0 defines it
     */
    void glVertexAttribPointer(int index, int size, int type, boolean normalized, int stride, int offset);

    /**
     * Calls {@code glVertexAttrib4f}.
     *
     * @param index {@code index} as OpenGL ES 2.0 defines it
     * @param x {@code x} as OpenGL ES 2.0 defines it
     * @param y {@code y} as OpenGL ES 2.0 defines it
     * @param z {@code z} as OpenGL ES 2.0 defines it
     * @param w {@code w} as OpenGL ES 2.0 defines it
     */
    void glVertexAttrib4f(int index, float x, float y, float z, float w);

    /**
     * Calls {@code glGenTextures}.
     *
     * @param n {@code n} as OpenGL ES 2.0 defines it
     * @param textures {@code textures} as OpenGL ES 2.0 defines it
     * @param offset {@code offset} as OpenGL ES 2.0 defines it
     */
    void glGenTextures(int n, int[] textures, int offset);

    /**
     * Calls {@code glDeleteTextures}.
     *
     * @param n {@code n} as OpenGL ES 2.0 defines it
     * @param textures {@code textures} as OpenGL ES 2.0 defines it
     * @param offset {@code offset} as OpenGL ES 2.0 defines it
     */
    void glDeleteTextures(int n, int[] textures, int offset);

    /**
     * Calls {@code glActiveTexture}.
     *
     * @param texture {@code texture} as OpenGL ES 2.0 defines it
     */
    void glActiveTexture(int texture);

    /**
     * Calls {@code glBindTexture}.
     *
     * @param target {@code target} as OpenGL ES 2.0 defines it
     * @param texture {@code texture} as OpenGL ES 2.0 defines it
     */
    void glBindTexture(int target, int texture);

    /**
     * Calls {@code glTexParameteri}.
     *
     * @param target {@code target} as OpenGL ES 2.0 defines it
     * @param pname {@code pname} as OpenGL ES 2.0 defines it
     * @param param {@code param} as OpenGL ES 2.0 defines it
     */
    void glTexParameteri(int target, int pname, int param);

    /**
     * Calls {@code glPixelStorei}.
     *
     * @param pname {@code pname} as OpenGL ES 2.0 defines it
     * @param param {@code param} as OpenGL ES 2.0 defines it
     */
    void glPixelStorei(int pname, int param);

    /**
     * Calls {@code glTexImage2D}.
     *
     * @param target {@code target} as OpenGL ES 2.0 defines it
     * @param level {@code level} as OpenGL ES 2.0 defines it
     * @param internalformat {@code internalformat} as OpenGL ES 2.0 defines it
     * @param width {@code width} as OpenGL ES 2.0 defines it
     * @param height {@code height} as OpenGL ES 2.0 defines it
     * @param border {@code border} as OpenGL ES 2.0 defines it
     * @param format {@code format} as OpenGL ES 2.0 defines it
     * @param type {@code type} as OpenGL ES 2.0 defines it
     * @param pixels {@code pixels} as OpenGL ES 2.0 defines it
     */
    void glTexImage2D(int target, int level, int internalformat, int width, int height, int border, int format,
            int type, Buffer pixels);

    /**
     * Calls {@code glDrawArrays}.
     *
     * @param mode {@code mode} as OpenGL ES 2.0 defines it
     * @param first {@code first} as OpenGL ES 2.0 defines it
     * @param count {@code count} as OpenGL ES 2.0 defines it
     */
    void glDrawArrays(int mode, int first, int count);

    /**
     * The GL context current on the calling thread, as an object equal only to
     * what this method returns while the same context is current. The renderer
     * compares it with the context its objects were made in: objects of a lost
     * context are forgotten, never deleted by name in another.
     *
     * <p>The default returns null: the binding cannot tell contexts apart, and
     * the app must call {@link GlesRenderer#rebuild()} after a loss.
     *
     * @return the current context, or null when the binding cannot tell
     */
    default Object currentContext() {
        return null;
    }

    /**
     * Calls {@code glGetIntegerv}. The default throws: a binding written for
     * the first release, which the renderer then treats as a GL of 2048-pixel
     * textures.
     *
     * @param pname {@code pname} as OpenGL ES 2.0 defines it
     * @param params receives the value
     * @param offset where it goes in {@code params}
     * @throws UnsupportedOperationException when the binding does not forward the call
     */
    default void glGetIntegerv(int pname, int[] params, int offset) {
        throw new UnsupportedOperationException("glGetIntegerv");
    }

    /**
     * Calls {@code glGenerateMipmap}. The default throws: a binding written for
     * the first release, whose textures the renderer then minifies without
     * mipmaps.
     *
     * @param target {@code target} as OpenGL ES 2.0 defines it
     * @throws UnsupportedOperationException when the binding does not forward the call
     */
    default void glGenerateMipmap(int target) {
        throw new UnsupportedOperationException("glGenerateMipmap");
    }

    /**
     * Calls {@code glUniform4fv} with the floats of a direct buffer from its
     * position on, as GLES20 takes them. The default throws: a binding
     * written for the first release, for which the renderer then skins and
     * blends on the CPU.
     *
     * @param location {@code location} as OpenGL ES 2.0 defines it
     * @param count {@code count} as OpenGL ES 2.0 defines it
     * @param value {@code value} as OpenGL ES 2.0 defines it
     * @throws UnsupportedOperationException when the binding does not forward the call
     */
    default void glUniform4fv(int location, int count, FloatBuffer value) {
        throw new UnsupportedOperationException("glUniform4fv");
    }
}
