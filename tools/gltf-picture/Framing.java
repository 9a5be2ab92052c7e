// SPDX-License-Identifier: Apache-2.0
import com.tarn.model.Ms3dModel;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Locale;

/**
 * The framing model-tool render gives one frame of an MS3D model: the
 * library's bounding sphere after the fill at that frame, and the rate that
 * turns the frame into glTF time. Prints it as JSON for page.html.
 * usage: java -cp model_jni.jar -Djava.library.path=LIB Framing.java MODEL FRAME
 */
public final class Framing {
    public static void main(String[] args) throws Exception {
        try (Ms3dModel model = Ms3dModel.load(Files.readAllBytes(Path.of(args[0])))) {
            float frame = Float.parseFloat(args[1]);
            model.setFrame(frame);
            model.fill();
            float[] c = model.sphereCenter();
            System.out.println(String.format(Locale.ROOT,
                    "{\"center\": [%s, %s, %s], \"radius\": %s, \"seconds\": %s}", c[0], c[1], c[2],
                    model.sphereRadius(), frame / model.framesPerSecond()));
        }
    }
}
