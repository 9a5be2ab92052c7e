// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

/**
 * The winding of a model's front faces as its triangles reach the buffers,
 * seen from outside the model: in OpenGL terms {@code GL_CCW} or
 * {@code GL_CW} for {@code glFrontFace}.
 */
public enum FrontFace {
    /** Front faces wind counter-clockwise ({@code GL_CCW}, OpenGL's default): MS3D models. */
    COUNTER_CLOCKWISE,
    /** Front faces wind clockwise ({@code GL_CW}): MD2 models. */
    CLOCKWISE
}
