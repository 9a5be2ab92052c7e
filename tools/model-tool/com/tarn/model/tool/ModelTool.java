package com.tarn.model.tool;

/** model-tool: inspect and render models with libmodel_jni. */
public final class ModelTool {
    private ModelTool() {}

    public static void main(String[] args) {
        System.err.println("model-tool: not built yet");
        System.exit(2);
    }
}
