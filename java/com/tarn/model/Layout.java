// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

/**
 * How an instance writes its streams.
 *
 * <p>{@link #CORNERS}: one vertex per triangle corner, three per triangle,
 * drawn with {@code glDrawArrays(GL_TRIANGLES, 0, 3 * triangles)}.
 * {@link #INDEXED}: each distinct vertex of a group once (a distinct
 * position, normal and texture coordinate of its corners), drawn with
 * {@code glDrawElements(GL_TRIANGLES, 3 * triangles, GL_UNSIGNED_SHORT,
 * indices)} from the model's {@code indices}, which every instance shares.
 * Expanded through the indices, every stream and the bounds of an indexed
 * instance are the corner instance's, bit for bit; its fill skins and writes
 * only the distinct vertices (a skinned ninja.ms3d: 839 of 3,021 corners).
 */
public enum Layout {
    /** One vertex per triangle corner. */
    CORNERS,
    /** Each distinct vertex of a group once, with the group's indices. */
    INDEXED
}
