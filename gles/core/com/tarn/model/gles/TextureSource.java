// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

/** Gives {@link GlesRenderer} the image a model's texture name refers to. */
public interface TextureSource {
    /**
     * The decoded image for a texture name as the model stores it, or null when
     * there is none (the group is then drawn in its material colour).
     */
    TextureImage load(String textureName);
}
