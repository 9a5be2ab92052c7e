// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

/** Gives {@link GlesRenderer} the image a model's texture name refers to. */
public interface TextureSource {
    /**
     * The image a texture name refers to.
     *
     * @param textureName the name as the model stores it
     * @return the decoded image, or null when there is none (the group is then
     *     drawn in its material colour, as it is for an image whose pixel
     *     buffer holds, up to its limit, fewer bytes than its size needs)
     */
    TextureImage load(String textureName);
}
