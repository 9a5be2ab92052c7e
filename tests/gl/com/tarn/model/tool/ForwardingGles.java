// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import com.tarn.model.gles.Gles;
import java.nio.Buffer;
import java.nio.FloatBuffer;

/**
 * A {@link Gles} that passes every call to another; tests override the calls
 * they count or change.
 */
class ForwardingGles implements Gles {
    /** The GL the calls go to; a test may point it at another context. */
    Gles gl;

    ForwardingGles(Gles gl) {
        this.gl = gl;
    }

    @Override
    public int glGetError() {
        return gl.glGetError();
    }

    @Override
    public String glGetString(int name) {
        return gl.glGetString(name);
    }

    @Override
    public void glEnable(int cap) {
        gl.glEnable(cap);
    }

    @Override
    public void glDisable(int cap) {
        gl.glDisable(cap);
    }

    @Override
    public void glFrontFace(int mode) {
        gl.glFrontFace(mode);
    }

    @Override
    public void glCullFace(int mode) {
        gl.glCullFace(mode);
    }

    @Override
    public void glDepthFunc(int func) {
        gl.glDepthFunc(func);
    }

    @Override
    public void glDepthMask(boolean flag) {
        gl.glDepthMask(flag);
    }

    @Override
    public void glColorMask(boolean red, boolean green, boolean blue, boolean alpha) {
        gl.glColorMask(red, green, blue, alpha);
    }

    @Override
    public void glBlendFunc(int sfactor, int dfactor) {
        gl.glBlendFunc(sfactor, dfactor);
    }

    @Override
    public void glClearColor(float red, float green, float blue, float alpha) {
        gl.glClearColor(red, green, blue, alpha);
    }

    @Override
    public void glClear(int mask) {
        gl.glClear(mask);
    }

    @Override
    public void glViewport(int x, int y, int width, int height) {
        gl.glViewport(x, y, width, height);
    }

    @Override
    public int glCreateShader(int type) {
        return gl.glCreateShader(type);
    }

    @Override
    public void glShaderSource(int shader, String source) {
        gl.glShaderSource(shader, source);
    }

    @Override
    public void glCompileShader(int shader) {
        gl.glCompileShader(shader);
    }

    @Override
    public void glGetShaderiv(int shader, int pname, int[] params, int offset) {
        gl.glGetShaderiv(shader, pname, params, offset);
    }

    @Override
    public String glGetShaderInfoLog(int shader) {
        return gl.glGetShaderInfoLog(shader);
    }

    @Override
    public void glDeleteShader(int shader) {
        gl.glDeleteShader(shader);
    }

    @Override
    public int glCreateProgram() {
        return gl.glCreateProgram();
    }

    @Override
    public void glAttachShader(int program, int shader) {
        gl.glAttachShader(program, shader);
    }

    @Override
    public void glBindAttribLocation(int program, int index, String name) {
        gl.glBindAttribLocation(program, index, name);
    }

    @Override
    public void glLinkProgram(int program) {
        gl.glLinkProgram(program);
    }

    @Override
    public void glGetProgramiv(int program, int pname, int[] params, int offset) {
        gl.glGetProgramiv(program, pname, params, offset);
    }

    @Override
    public String glGetProgramInfoLog(int program) {
        return gl.glGetProgramInfoLog(program);
    }

    @Override
    public void glUseProgram(int program) {
        gl.glUseProgram(program);
    }

    @Override
    public void glDeleteProgram(int program) {
        gl.glDeleteProgram(program);
    }

    @Override
    public int glGetUniformLocation(int program, String name) {
        return gl.glGetUniformLocation(program, name);
    }

    @Override
    public void glUniformMatrix4fv(int location, int count, boolean transpose, float[] value, int offset) {
        gl.glUniformMatrix4fv(location, count, transpose, value, offset);
    }

    @Override
    public void glUniform3f(int location, float x, float y, float z) {
        gl.glUniform3f(location, x, y, z);
    }

    @Override
    public void glUniform4f(int location, float x, float y, float z, float w) {
        gl.glUniform4f(location, x, y, z, w);
    }

    @Override
    public void glUniform1i(int location, int x) {
        gl.glUniform1i(location, x);
    }

    @Override
    public void glUniform1f(int location, float x) {
        gl.glUniform1f(location, x);
    }

    @Override
    public void glUniform4fv(int location, int count, FloatBuffer value) {
        gl.glUniform4fv(location, count, value);
    }

    @Override
    public void glGenBuffers(int n, int[] buffers, int offset) {
        gl.glGenBuffers(n, buffers, offset);
    }

    @Override
    public void glDeleteBuffers(int n, int[] buffers, int offset) {
        gl.glDeleteBuffers(n, buffers, offset);
    }

    @Override
    public void glBindBuffer(int target, int buffer) {
        gl.glBindBuffer(target, buffer);
    }

    @Override
    public void glBufferData(int target, int size, Buffer data, int usage) {
        gl.glBufferData(target, size, data, usage);
    }

    @Override
    public void glBufferSubData(int target, int offset, int size, Buffer data) {
        gl.glBufferSubData(target, offset, size, data);
    }

    @Override
    public void glEnableVertexAttribArray(int index) {
        gl.glEnableVertexAttribArray(index);
    }

    @Override
    public void glDisableVertexAttribArray(int index) {
        gl.glDisableVertexAttribArray(index);
    }

    @Override
    public void glVertexAttribPointer(int index, int size, int type, boolean normalized, int stride, int offset) {
        gl.glVertexAttribPointer(index, size, type, normalized, stride, offset);
    }

    @Override
    public void glVertexAttrib4f(int index, float x, float y, float z, float w) {
        gl.glVertexAttrib4f(index, x, y, z, w);
    }

    @Override
    public void glGenTextures(int n, int[] textures, int offset) {
        gl.glGenTextures(n, textures, offset);
    }

    @Override
    public void glDeleteTextures(int n, int[] textures, int offset) {
        gl.glDeleteTextures(n, textures, offset);
    }

    @Override
    public void glActiveTexture(int texture) {
        gl.glActiveTexture(texture);
    }

    @Override
    public void glBindTexture(int target, int texture) {
        gl.glBindTexture(target, texture);
    }

    @Override
    public void glTexParameteri(int target, int pname, int param) {
        gl.glTexParameteri(target, pname, param);
    }

    @Override
    public void glPixelStorei(int pname, int param) {
        gl.glPixelStorei(pname, param);
    }

    @Override
    public void glTexImage2D(int target, int level, int internalformat, int width, int height, int border, int format, int type, Buffer pixels) {
        gl.glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
    }

    @Override
    public void glDrawArrays(int mode, int first, int count) {
        gl.glDrawArrays(mode, first, count);
    }

    @Override
    public Object currentContext() {
        return gl.currentContext();
    }

    @Override
    public void glGetIntegerv(int pname, int[] params, int offset) {
        gl.glGetIntegerv(pname, params, offset);
    }

    @Override
    public void glGenerateMipmap(int target) {
        gl.glGenerateMipmap(target);
    }
}
