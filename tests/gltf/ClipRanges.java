// SPDX-License-Identifier: Apache-2.0
import com.tarn.model.ClipList;
import com.tarn.model.Ms3dModel;
import java.io.FileInputStream;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Locale;

/**
 * The clips model-tool convert --clips makes of a range list, read the way it
 * reads them (ClipList, frames numbered from 1, defined on the model): one
 * line each, "FIRST LAST NAME", for the glTF checks' library side.
 * usage: java -cp model_jni.jar -Djava.library.path=LIB ClipRanges.java MODEL LIST
 */
public final class ClipRanges {
    public static void main(String[] args) throws Exception {
        try (Ms3dModel model = Ms3dModel.load(Files.readAllBytes(Path.of(args[0])));
                InputStream in = new FileInputStream(args[1])) {
            for (Ms3dModel.Clip c : model.defineClips(ClipList.read(in, 1)))
                System.out.println(String.format(Locale.ROOT, "%s %s %s", c.firstFrame(), c.lastFrame(), c.name()));
        }
    }
}
