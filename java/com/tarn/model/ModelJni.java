// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

/** Facts about this release of the library. */
public final class ModelJni {
    /**
     * The release, as in the build ({@code project(model_jni VERSION …)}), the
     * Android module's Maven coordinates {@code com.tarn:model-jni} and
     * CHANGELOG.md.
     */
    public static final String VERSION = "1.2.0";

    /** The name to give {@code System.loadLibrary}: the file is libmodel_jni.so. */
    public static final String LIBRARY_NAME = "model_jni";

    private ModelJni() {}
}
