// SPDX-License-Identifier: Apache-2.0
// Loads the library against whatever MsModel and MdModel are on the class path
// and prints "loaded" or "load failed: <message>".
public final class LoadProbe {
    public static void main(String[] args) throws Exception {
        try {
            Class.forName("com.tarn.model.ms3d.MsModel");
            System.out.println("loaded");
        } catch (LinkageError e) {
            // JNI_OnLoad leaves the failed lookup's error pending, so that is what
            // arrives here (NoSuchFieldError), or UnsatisfiedLinkError.
            System.out.println("load failed: " + e);
            System.exit(3);
        }
    }
}
